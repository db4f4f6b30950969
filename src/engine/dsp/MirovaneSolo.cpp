#include "engine/dsp/MirovaneFilter.h"

//==============================================================================
// Auditions: an effect type or an option 1 played in place of the question's, each restored on
// its own.

bool MirovaneFilter::isSoloActive() const
{
    std::lock_guard<std::mutex> guard (setupLock);
    return typeAuditioned || option1Auditioned;
}

void MirovaneFilter::updateAuditioning()
{
    auditioning.store (typeAuditioned || option1Auditioned, std::memory_order_relaxed);
}

void MirovaneFilter::setFilterTypeForSolo (int type)
{
    std::lock_guard<std::mutex> guard (setupLock);

    // Only the first audition keeps the type: the ones after it replace an audition, not the
    // question.
    if (! typeAuditioned)
    {
        savedFilterType = working.filterType;
        questionOption1Code = working.optionCode[0];
    }
    typeAuditioned = true;

    // An effect is auditioned as the effect questions play it, from the difficulty table,
    // whatever options the instance's own question left (it may have none: "No Effect").
    working.optionCode[0] = OptionCode::useDifficultyTable;
    updateAuditioning();

    const int previous = working.filterType;
    working.filterType = type;
    working.stereoLinked = 0;
    runTypeSetup (previous);
    publish();
}

void MirovaneFilter::setFilterOption1ForSolo (float value)
{
    std::lock_guard<std::mutex> guard (setupLock);
    option1Auditioned = true;
    updateAuditioning();
    working.optionValue[0] = value;
    runTypeSetup (working.filterType);
    publish();
}

void MirovaneFilter::restoreFilterTypeAfterSolo()
{
    std::lock_guard<std::mutex> guard (setupLock);
    if (! typeAuditioned)
        return;

    typeAuditioned = false;
    updateAuditioning();
    const int previous = working.filterType;
    working.filterType = savedFilterType;
    working.optionCode[0] = questionOption1Code;
    working.stereoLinked = 0;

    if (working.filterType == FilterType::distortion)
        ++working.dcReset;

    runTypeSetup (previous);
    publish();
}

void MirovaneFilter::restoreFilterOption1AfterSolo()
{
    std::lock_guard<std::mutex> guard (setupLock);
    if (! option1Auditioned)
        return;

    option1Auditioned = false;
    updateAuditioning();
    working.optionValue[0] = savedOption1Value;
    working.stereoLinked = 0;
    runTypeSetup (working.filterType);
    publish();
}
