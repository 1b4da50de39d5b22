#include "records/Json.h"

#include "crypto/Base64.h"
#include "records/JsonBudget.h"
#include "text/Sentence.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace pellmora::json {

namespace {

const char* kindName(boost::json::kind kind) {
    switch (kind) {
    case boost::json::kind::string:
        return QT_TRANSLATE_NOOP("pellmora::core", "a string");
    case boost::json::kind::bool_:
        return QT_TRANSLATE_NOOP("pellmora::core", "a boolean");
    case boost::json::kind::array:
        return QT_TRANSLATE_NOOP("pellmora::core", "an array");
    case boost::json::kind::object:
        return QT_TRANSLATE_NOOP("pellmora::core", "an object");
    case boost::json::kind::null:
        return "null";
    default:
        return QT_TRANSLATE_NOOP("pellmora::core", "a number");
    }
}

bool hasKind(const boost::json::value& value, boost::json::kind kind) {
    if (kind == boost::json::kind::int64) {
        return value.is_number();
    }
    return value.kind() == kind;
}

} // namespace

// Two passes: the first reads the text without building anything and refuses what is over
// budget (as well as every syntax error), so only a text within budget is built.
boost::json::value parse(std::string_view text, boost::json::storage_ptr storage) {
    boost::json::parse_options options;
    options.max_depth = maximumDepth;
    boost::system::error_code error = detail::checkBudget(text, options);
    if (!error) {
        boost::json::parser parser(storage, options);
        parser.reset(storage);
        parser.write(text.data(), text.size(), error);
        if (!error) {
            return parser.release();
        }
    }
    throw JsonError(
        {QT_TRANSLATE_NOOP("pellmora::core",
                           "The data couldn't be read because it isn't valid JSON (%1)."),
         {error.message()}});
}

std::string write(const boost::json::value& value) {
    return boost::json::serialize(value);
}

namespace {

class WipingResource final : public boost::json::memory_resource {
    // Boost.JSON may free a block with another alignment than it asked for (the parser's
    // value stack does so while unwinding after a syntax error), so every block gets the
    // same alignment, enough for any type, and allocation and release always agree.
    static std::align_val_t aligned(std::size_t alignment) {
        return std::align_val_t(std::max(alignment, alignof(std::max_align_t)));
    }

    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        return ::operator new(bytes, aligned(alignment));
    }
    void do_deallocate(void* pointer, std::size_t bytes, std::size_t alignment) override {
        crypto::wipe(pointer, bytes);
        ::operator delete(pointer, bytes, aligned(alignment));
    }
    bool do_is_equal(const memory_resource& other) const noexcept override {
        return this == &other;
    }
};

// Blocks handed out in order and never given back one by one: each block is wiped and
// freed when the arena goes, with the size and alignment it was made with (Boost.JSON's
// own monotonic resource gives its blocks back with another size than it asked for, which
// would leave their ends unwiped). Only the part of a block that was handed out is wiped:
// the rest was never written, and touching it would bring its pages in just to clear them.
// Blocks grow to at most 1 MiB, so the part of the last one that is never used stays small
// (at 4 MiB, a sync of 2,000 logins left 4 MiB of each of its two arenas untouched, and the
// heap's wiping on free brought all of it in).
class WipingArena final : public boost::json::memory_resource {
public:
    WipingArena() = default;
    WipingArena(const WipingArena&) = delete;
    WipingArena& operator=(const WipingArena&) = delete;
    ~WipingArena() override {
        if (!blocks_.empty()) {
            blocks_.back().used = blocks_.back().size - left_;
        }
        for (const Block& block : blocks_) {
            crypto::wipe(block.start, block.used);
            ::operator delete(block.start, block.size, blockAlignment);
        }
    }

private:
    struct Block {
        void* start;
        std::size_t size;
        std::size_t used; // set once the arena moves on to the next block
    };
    static constexpr std::align_val_t blockAlignment{alignof(std::max_align_t)};
    static constexpr std::size_t firstBlock = 64 * 1024;
    static constexpr std::size_t largestBlock = 1024 * 1024;

    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        if (void* fitted = std::align(alignment, bytes, next_, left_)) {
            next_ = static_cast<char*>(fitted) + bytes;
            left_ -= bytes;
            return fitted;
        }
        // A new block: at least twice the last one (up to a limit), and always room for
        // this request at its alignment. What the old block had left stays unused.
        if (!blocks_.empty()) {
            blocks_.back().used = blocks_.back().size - left_;
        }
        const std::size_t size = std::max(std::min(lastSize_ * 2, largestBlock), bytes + alignment);
        blocks_.push_back({::operator new(size, blockAlignment), size, 0});
        lastSize_ = std::max(lastSize_, std::min(size, largestBlock));
        next_ = blocks_.back().start;
        left_ = size;
        void* fitted = std::align(alignment, bytes, next_, left_);
        next_ = static_cast<char*>(fitted) + bytes;
        left_ -= bytes;
        return fitted;
    }
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const memory_resource& other) const noexcept override {
        return this == &other;
    }

    std::vector<Block> blocks_;
    void* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t lastSize_ = firstBlock / 2;
};

} // namespace

boost::json::storage_ptr wipingStorage() {
    static WipingResource resource; // stateless, so one instance serves every thread
    return boost::json::storage_ptr(&resource);
}

boost::json::storage_ptr wipingArena() {
    return boost::json::make_shared_resource<WipingArena>();
}

// The text is written in fixed pieces and joined once at the end: growing one buffer would
// copy (and wipe) a vault-sized text over and over.
crypto::SecretBytes writeSecret(const boost::json::value& value) {
    constexpr std::size_t pieceSize = 1 << 16;
    boost::json::serializer serializer;
    serializer.reset(&value);
    std::vector<crypto::SecretBytes> pieces;
    std::size_t total = 0;
    while (!serializer.done()) {
        crypto::SecretBytes piece(pieceSize);
        const std::string_view written =
            serializer.read(reinterpret_cast<char*>(piece.data()), piece.size());
        piece.resize(written.size());
        total += piece.size();
        pieces.push_back(std::move(piece));
    }
    crypto::SecretBytes text;
    text.reserve(total);
    for (const crypto::SecretBytes& piece : pieces) {
        text.insert(text.end(), piece.begin(), piece.end());
    }
    return text;
}

ObjectReader::ObjectReader(const boost::json::value& value, std::string_view what)
    : object_(value.if_object())
    , what_(what) {
    if (object_ == nullptr) {
        throw JsonError(
            {QT_TRANSLATE_NOOP("pellmora::core", "The data couldn't be read because the "
                                                 "%1 is not a JSON object."),
             {what_}});
    }
}

const boost::json::value& ObjectReader::required(std::string_view key) const {
    const boost::json::value* value = object_->if_contains(key);
    if (value == nullptr) {
        throw JsonError(
            {QT_TRANSLATE_NOOP("pellmora::core", "The data couldn't be read because the "
                                                 "%1 has no \"%2\" member."),
             {what_, std::string(key)}});
    }
    return *value;
}

const boost::json::value* ObjectReader::optional(std::string_view key) const {
    const boost::json::value* value = object_->if_contains(key);
    return value == nullptr || value->is_null() ? nullptr : value;
}

const boost::json::value& ObjectReader::expect(const boost::json::value& value,
                                               boost::json::kind kind, std::string_view key) const {
    if (!hasKind(value, kind)) {
        throw JsonError(
            {QT_TRANSLATE_NOOP("pellmora::core", "The data couldn't be read because the "
                                                 "\"%1\" member of the %2 is %3, not %4."),
             {std::string(key), what_, kindName(value.kind()), kindName(kind)}});
    }
    return value;
}

std::string ObjectReader::string(std::string_view key) const {
    const boost::json::string& text =
        expect(required(key), boost::json::kind::string, key).get_string();
    return std::string(text.data(), text.size());
}

std::optional<std::string> ObjectReader::optionalString(std::string_view key) const {
    const boost::json::value* value = optional(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    const boost::json::string& text = expect(*value, boost::json::kind::string, key).get_string();
    return std::string(text.data(), text.size());
}

std::int64_t ObjectReader::integer(std::string_view key) const {
    const boost::json::value& value = expect(required(key), boost::json::kind::int64, key);
    boost::system::error_code error;
    const auto number = value.to_number<std::int64_t>(error);
    if (error) {
        throw JsonError(
            {QT_TRANSLATE_NOOP("pellmora::core", "The data couldn't be read because the "
                                                 "\"%1\" member of the %2 is not a "
                                                 "whole number."),
             {std::string(key), what_}});
    }
    return number;
}

bool ObjectReader::boolean(std::string_view key) const {
    return expect(required(key), boost::json::kind::bool_, key).get_bool();
}

const boost::json::array& ObjectReader::array(std::string_view key) const {
    return expect(required(key), boost::json::kind::array, key).get_array();
}

// Decoded from the parsed text itself: a vault's ciphertext is megabytes of Base64.
Bytes ObjectReader::bytes(std::string_view key) const {
    const boost::json::string& text =
        expect(required(key), boost::json::kind::string, key).get_string();
    std::optional<Bytes> decoded = crypto::base64Decode(std::string_view(text.data(), text.size()));
    if (!decoded) {
        throw JsonError(
            {QT_TRANSLATE_NOOP("pellmora::core", "The data couldn't be read because the "
                                                 "\"%1\" member of the %2 is not valid "
                                                 "Base64."),
             {std::string(key), what_}});
    }
    return std::move(*decoded);
}

std::string stringElement(const boost::json::value& value, std::string_view what) {
    const boost::json::string* text = value.if_string();
    if (text == nullptr) {
        throw JsonError({QT_TRANSLATE_NOOP("pellmora::core", "The data couldn't be read because an "
                                                             "element of %1 is %2, not a string."),
                         {std::string(what), kindName(value.kind())}});
    }
    return std::string(text->data(), text->size());
}

boost::json::string base64(ByteView bytes) {
    return boost::json::string(crypto::base64Encode(bytes));
}

} // namespace pellmora::json
