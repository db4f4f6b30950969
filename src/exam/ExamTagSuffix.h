#pragma once

#include <string>
#include <string_view>

/** The fixed suffix mixed into an exam tag's title digest: proof that the maker's exam tool wrote
    the tag. Its five printable ASCII characters are a build setting (the CMake cache variable
    LIRN_EXAM_TAG_SUFFIX), compiled into the library so that the check and lirn-examtag always
    agree. It is kept as two pieces and only ever put together at run time, so the whole suffix
    does not sit in the binary as one string.
*/
extern const char kExamTagSuffixFourPiece[5];
extern const char kExamTagSuffixOnePiece[2];

/** What the title digest is taken of: the title's UTF-8 bytes, then the four-character piece,
    then the one-character piece.
*/
std::string examTitleDigestInput (std::string_view titleUtf8);
