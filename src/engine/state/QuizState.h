#pragma once

/** The setting tabs' scheme and option choices (TabSettingId values), one block per exercise.
    Plain ints that the editor and the tabs read and write directly.
*/
struct ExerciseBlocks
{
    int bitScheme = 1001, bitOption2 = 2001;
    int coreScheme = 1001, coreOption2 = 2001;
    int delayScheme = 1001, delayOption2 = 2001;
    int distortionScheme = 1001, distortionOption2 = 2001;
    int dynamicsScheme = 1001, dynamicsOption2 = 2001, dynamicsOption3 = 3001, dynamicsOption4 = 4001;
    int eqScheme = 1001, eqOption2 = 2001, eqOption3 = 3001, eqOption4 = 4001;
    int fxScheme = 1001, fxOption2 = 2001;
    int gainScheme = 1001, gainOption2 = 2001;
    int mixerScheme = 1001, mixerOption2 = 2001; // only ever saved
};

/** The quiz state that outlives the editor: what the state blob saves besides the parameters.
    The processor inherits it, so the editor keeps writing processor.Attempts and the like.
*/
struct QuizState : ExerciseBlocks
{
    int uiWidth = 452;
    int uiHeight = 62;
    int Cookie = 0;
    int Attempts = 0;
    int CorrectResponses = 0;
    int TabSelected = 0;
    int MasterDiff = 1;
    int ChannelEnabled[8] { 1, 1, 1, 1, 1, 1, 1, 1 };
    int QuestionEnabled[16] { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    int QuestionInUse[16] { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    int Questions = 0;
};
