// A first-in first-out queue on one block of storage that grows only when it is full, so a queue
// that is kept bounded, or has reached its working size, pushes and pops without allocating (a deque
// frees and allocates a block every few elements as it moves).
#pragma once

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace zo {

template <typename T>
class RingQueue {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const RingQueue* queue, size_t index) : queue_(queue), index_(index) {}
        reference operator*() const { return (*queue_)[index_]; }
        pointer operator->() const { return &(*queue_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++index_;
            return old;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

    private:
        const RingQueue* queue_ = nullptr;
        size_t index_ = 0;
    };

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    size_t capacity() const { return slots_.size(); }

    // The i-th element from the front.
    T& operator[](size_t i) { return slots_[(head_ + i) % slots_.size()]; }
    const T& operator[](size_t i) const { return slots_[(head_ + i) % slots_.size()]; }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[count_ - 1]; }
    const T& back() const { return (*this)[count_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count_}; }

    void reserve(size_t n) {
        if (n > slots_.size()) relayout(n);
    }

    void push_back(T value) {
        if (count_ == slots_.size()) relayout(slots_.empty() ? 8 : slots_.size() * 2);
        slots_[(head_ + count_) % slots_.size()] = std::move(value);
        ++count_;
    }

    // Releases what the element holds at once (its slot keeps an empty value).
    void pop_front() {
        slots_[head_] = T{};
        head_ = (head_ + 1) % slots_.size();
        --count_;
    }

    // Empties the queue and keeps its storage.
    void clear() {
        while (count_ > 0) pop_front();
        head_ = 0;
    }

private:
    void relayout(size_t new_capacity) {
        std::vector<T> slots(new_capacity);
        for (size_t i = 0; i < count_; ++i) slots[i] = std::move((*this)[i]);
        slots_ = std::move(slots);
        head_ = 0;
    }

    std::vector<T> slots_;
    size_t head_ = 0;
    size_t count_ = 0;
};

}  // namespace zo
