// Multi-producer, single-consumer channel, unbounded or bounded. Either end sees when the other is
// gone: send fails once the receiver is dropped (a sender blocked on a full bounded channel wakes
// and fails too); receive reports Closed once every sender is dropped and the queue is empty.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace zo {

enum class RecvStatus { Value, Empty, Timeout, Closed };

template <typename T>
struct ChannelState {
    std::mutex mutex;
    std::condition_variable ready;
    std::condition_variable space;  // a bounded channel's blocked senders wait here
    std::deque<T> queue;
    size_t capacity = 0;  // 0: unbounded
    int senders = 0;
    bool receiver_alive = true;
};

template <typename T>
class Sender {
public:
    Sender() = default;
    explicit Sender(std::shared_ptr<ChannelState<T>> s) : state_(std::move(s)) {
        if (state_) {
            std::lock_guard lock(state_->mutex);
            ++state_->senders;
        }
    }
    Sender(const Sender& o) : Sender(o.state_) {}
    Sender(Sender&& o) noexcept : state_(std::move(o.state_)) {}
    Sender& operator=(Sender o) noexcept {
        std::swap(state_, o.state_);
        return *this;
    }
    ~Sender() { reset(); }

    // False when the receiver is gone (the value is dropped) or this sender is empty. On a full
    // bounded channel it blocks until there is room or the receiver is dropped.
    bool send(T value) const {
        if (!state_) return false;
        {
            std::unique_lock lock(state_->mutex);
            if (state_->capacity > 0)
                state_->space.wait(lock, [&] {
                    return !state_->receiver_alive || state_->queue.size() < state_->capacity;
                });
            if (!state_->receiver_alive) return false;
            state_->queue.push_back(std::move(value));
        }
        state_->ready.notify_one();
        return true;
    }
    bool receiver_alive() const {
        if (!state_) return false;
        std::lock_guard lock(state_->mutex);
        return state_->receiver_alive;
    }
    explicit operator bool() const { return state_ != nullptr; }
    void reset() {
        if (!state_) return;
        {
            std::lock_guard lock(state_->mutex);
            --state_->senders;
        }
        state_->ready.notify_all();
        state_.reset();
    }

private:
    std::shared_ptr<ChannelState<T>> state_;
};

template <typename T>
class Receiver {
public:
    Receiver() = default;
    explicit Receiver(std::shared_ptr<ChannelState<T>> s) : state_(std::move(s)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& o) noexcept {
        if (this != &o) {
            reset();
            state_ = std::move(o.state_);
        }
        return *this;
    }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() { reset(); }

    // Value, Empty (nothing queued, senders remain) or Closed.
    RecvStatus try_recv(T& out) {
        if (!state_) return RecvStatus::Closed;
        std::lock_guard lock(state_->mutex);
        return pop_locked(out, RecvStatus::Empty);
    }
    std::optional<T> try_recv() {
        T v{};
        if (try_recv(v) == RecvStatus::Value) return std::optional<T>(std::move(v));
        return std::nullopt;
    }
    // Value, Timeout or Closed.
    template <typename Rep, typename Period>
    RecvStatus recv_timeout(T& out, std::chrono::duration<Rep, Period> timeout) {
        if (!state_) return RecvStatus::Closed;
        std::unique_lock lock(state_->mutex);
        state_->ready.wait_for(lock, timeout,
                               [&] { return !state_->queue.empty() || state_->senders == 0; });
        return pop_locked(out, RecvStatus::Timeout);
    }
    // Blocks until a value arrives (Value) or every sender is gone (Closed).
    RecvStatus recv(T& out) {
        if (!state_) return RecvStatus::Closed;
        std::unique_lock lock(state_->mutex);
        state_->ready.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
        return pop_locked(out, RecvStatus::Closed);
    }
    bool senders_alive() const {
        if (!state_) return false;
        std::lock_guard lock(state_->mutex);
        return state_->senders > 0;
    }
    explicit operator bool() const { return state_ != nullptr; }
    void reset() {
        if (!state_) return;
        std::deque<T> dropped;  // destroyed outside the lock
        {
            std::lock_guard lock(state_->mutex);
            state_->receiver_alive = false;
            dropped.swap(state_->queue);
        }
        state_->space.notify_all();
        state_.reset();
    }

private:
    RecvStatus pop_locked(T& out, RecvStatus when_empty) {
        if (!state_->queue.empty()) {
            out = std::move(state_->queue.front());
            state_->queue.pop_front();
            if (state_->capacity > 0) state_->space.notify_one();
            return RecvStatus::Value;
        }
        return state_->senders == 0 ? RecvStatus::Closed : when_empty;
    }
    std::shared_ptr<ChannelState<T>> state_;
};

template <typename T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
    auto state = std::make_shared<ChannelState<T>>();
    return {Sender<T>(state), Receiver<T>(state)};
}

// A channel holding at most `capacity` values (at least 1); senders block while it is full.
template <typename T>
std::pair<Sender<T>, Receiver<T>> make_bounded_channel(size_t capacity) {
    auto state = std::make_shared<ChannelState<T>>();
    state->capacity = capacity > 0 ? capacity : 1;
    return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace zo
