/*
 * Turns a core sentence into display text. Its English pattern and each argument are translated
 * under the core's context, then the translated arguments are filled into the translated pattern.
 * A caught failure goes through the sentence it carries.
 */
#include "i18n/Sentences.h"

#include <QCoreApplication>

namespace pellmora::i18n {

namespace {

std::string inLanguage(const std::string& english) {
    return QCoreApplication::translate(text::coreContext, english.c_str()).toStdString();
}

} // namespace

QString translated(const text::Sentence& sentence) {
    std::vector<std::string> parts;
    parts.reserve(sentence.arguments.size());
    for (const std::string& argument : sentence.arguments) {
        // An argument with no catalogue entry comes back unchanged from the lookup, so names and
        // numbers pass through as written.
        parts.push_back(inLanguage(argument));
    }
    return QString::fromStdString(text::filledIn(inLanguage(sentence.pattern), parts));
}

QString describe(const std::exception& error) {
    return translated(text::sentenceOf(error));
}

} // namespace pellmora::i18n
