#pragma once

#include "text/Sentence.h"

#include <QString>
#include <exception>

// The one way a sentence of the core reaches the screen: its English pattern is looked up
// in the catalogues under the core's context, then its parts are filled in.
namespace pellmora::i18n {

// `sentence` in the user's language. A part that is itself a marked phrase ("the disk is
// full") is translated too; names and numbers have no entry and stay as they are.
QString translated(const text::Sentence& sentence);

// The text shown to the user for any caught failure, in the user's language: the sentence
// a failure of the core carries, or the description of any other failure, translated when
// the catalogues hold it.
QString describe(const std::exception& error);

} // namespace pellmora::i18n
