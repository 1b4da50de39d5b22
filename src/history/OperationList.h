#pragma once

#include "history/SyncOperation.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace pellmora {

// The operations of a normalised history, in ascending id order. An operation never changes
// once made, so histories that grow from one another hold the operations they have in
// common once, shared, instead of each a copy: a save of one login adds one operation to a
// history of 20,000 without copying (and later freeing) the other 19,999. Read like a
// vector of operations.
class OperationList {
public:
    using Shared = std::shared_ptr<const SyncOperation>;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = SyncOperation;
        using difference_type = std::ptrdiff_t;
        using pointer = const SyncOperation*;
        using reference = const SyncOperation&;

        const_iterator() = default;
        explicit const_iterator(std::vector<Shared>::const_iterator at)
            : at_(at) {}

        reference operator*() const { return **at_; }
        pointer operator->() const { return at_->get(); }
        reference operator[](difference_type n) const { return *at_[n]; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(at_++); }
        const_iterator& operator--() {
            --at_;
            return *this;
        }
        const_iterator operator--(int) { return const_iterator(at_--); }
        const_iterator& operator+=(difference_type n) {
            at_ += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n) {
            at_ -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return a.at_ - b.at_;
        }
        friend auto operator<=>(const const_iterator&, const const_iterator&) = default;

    private:
        std::vector<Shared>::const_iterator at_;
    };

    OperationList() = default;
    explicit OperationList(std::vector<Shared> operations)
        : operations_(std::move(operations)) {}
    // Takes the operations of a document that is not needed any more.
    explicit OperationList(std::vector<SyncOperation>&& operations);

    std::size_t size() const { return operations_.size(); }
    bool empty() const { return operations_.empty(); }
    const SyncOperation& operator[](std::size_t i) const { return *operations_[i]; }
    const SyncOperation& front() const { return *operations_.front(); }
    const SyncOperation& back() const { return *operations_.back(); }
    const_iterator begin() const { return const_iterator(operations_.begin()); }
    const_iterator end() const { return const_iterator(operations_.end()); }
    // The operation at `i` as it is shared, for a list that keeps it too.
    const Shared& shared(std::size_t i) const { return operations_[i]; }

    // Element by element: the same operations in the same order.
    bool operator==(const OperationList& other) const;
    friend bool operator==(const OperationList& list, const std::vector<SyncOperation>& other);

private:
    std::vector<Shared> operations_;
};

} // namespace pellmora
