# Writes the passphrase words of a diceware list into a C++ source, so the program carries
# them and never reads a file at run time.
#   cmake -DINPUT=eff_large_wordlist.txt -DOUTPUT=PassphraseWords.cpp -P EmbedWordList.cmake
# Every line must be five dice digits, a tab and a word of lower-case letters and hyphens;
# the list must hold 7,776 distinct words under 7,776 distinct rolls. Anything else stops the
# build, so a damaged list can never shrink the passphrases' choice.
file(STRINGS "${INPUT}" lines)
list(LENGTH lines count)
if(NOT count EQUAL 7776)
  message(FATAL_ERROR "${INPUT}: ${count} lines, not 7776")
endif()

set(rolls)
set(words)
set(body "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([1-6][1-6][1-6][1-6][1-6])\t([a-z]+(-[a-z]+)*)$")
    message(FATAL_ERROR "${INPUT}: not a dice roll and a word: '${line}'")
  endif()
  list(APPEND rolls "${CMAKE_MATCH_1}")
  list(APPEND words "${CMAKE_MATCH_2}")
  string(APPEND body "    \"${CMAKE_MATCH_2}\",\n")
endforeach()
list(REMOVE_DUPLICATES rolls)
list(REMOVE_DUPLICATES words)
list(LENGTH rolls distinctRolls)
list(LENGTH words distinctWords)
if(NOT distinctRolls EQUAL 7776 OR NOT distinctWords EQUAL 7776)
  message(FATAL_ERROR "${INPUT}: ${distinctRolls} distinct rolls and ${distinctWords} distinct words")
endif()

file(WRITE "${OUTPUT}.new" "// Generated from ${INPUT} by EmbedWordList.cmake; do not edit.
#include \"passwords/PassphraseWords.h\"

#include <array>

namespace pellmora::passwords {

namespace {

constexpr std::array<std::string_view, passphraseWordCount> words = {
${body}};

} // namespace

std::span<const std::string_view, passphraseWordCount> passphraseWords() {
    return words;
}

} // namespace pellmora::passwords
")
# Replaced only when it changed, so a rerun does not rebuild the library.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
