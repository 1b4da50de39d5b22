#pragma once

// The sentences the user sees, below every layer that writes one. The core is plain C++:
// it keeps each sentence's English text as the key of the catalogues and marks it with
// QT_TRANSLATE_NOOP("pellmora::core", "…") so that lupdate finds it; without Qt the marker
// is the text itself. A sentence with variable parts keeps its pattern (%1, %2, …) and the
// parts apart, so the screens translate the pattern and fill the parts in afterwards.
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace pellmora::text {

// The catalogues' context of every sentence the core writes.
inline constexpr const char* coreContext = "pellmora::core";

// `pattern` with each %1 … %9 replaced by the matching argument, in one pass, so that an
// argument holding "%2" stays as it is. A number without an argument stays too.
inline std::string filledIn(std::string_view pattern, const std::vector<std::string>& arguments) {
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char digit = at + 1 < pattern.size() ? pattern[at + 1] : '\0';
        const std::size_t index = static_cast<std::size_t>(digit - '1');
        if (pattern[at] == '%' && digit >= '1' && digit <= '9' && index < arguments.size()) {
            text += arguments[index];
            ++at;
        } else {
            text += pattern[at];
        }
    }
    return text;
}

// One sentence: its English pattern, the catalogues' key, and the parts filled into it
// (names, numbers; a part that is itself a marked phrase is translated too).
struct Sentence {
    std::string pattern;
    std::vector<std::string> arguments;

    std::string english() const { return filledIn(pattern, arguments); }
};

// Carried by every failure whose text is a sentence of the core, beside its English
// `what()`, so that the screens can show it in the user's language.
class Described {
public:
    explicit Described(Sentence sentence)
        : sentence_(std::move(sentence)) {}
    virtual ~Described() = default;
    Described(const Described&) = default;
    Described& operator=(const Described&) = default;

    const Sentence& sentence() const { return sentence_; }

private:
    Sentence sentence_;
};

// The sentence of any failure: its own when it carries one, else its English text as a
// sentence without parts (a marked text without parts is found in the catalogues by it).
inline Sentence sentenceOf(const std::exception& error) {
    if (const auto* described = dynamic_cast<const Described*>(&error)) {
        return described->sentence();
    }
    return Sentence{error.what(), {}};
}

} // namespace pellmora::text
