// Failures as values: a short English message plus the chain of causes beneath it.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zo {

struct Error {
    std::string message;              // outermost text: the step or file that failed
    std::vector<std::string> causes;  // what went wrong beneath it, outermost first
    int32_t code = 0;                 // optional kind number where a format defines error kinds
};

template <typename T>
using Result = std::expected<T, Error>;
using Status = std::expected<void, Error>;

inline std::unexpected<Error> make_error(std::string message, int32_t code = 0) {
    return std::unexpected<Error>(Error{std::move(message), {}, code});
}

// Wraps `inner` beneath a new outer message; the inner error's code is kept.
inline Error error_with_context(std::string context, Error inner) {
    Error outer{std::move(context), {}, inner.code};
    outer.causes.reserve(inner.causes.size() + 1);
    outer.causes.push_back(std::move(inner.message));
    for (auto& c : inner.causes) outer.causes.push_back(std::move(c));
    return outer;
}

// Adds a context line above a failed result's error; a success passes through unchanged.
// (The standard library here has no monadic operations on std::expected.)
template <typename T>
Result<T> add_context(Result<T> result, std::string context) {
    if (!result) return std::unexpected(error_with_context(std::move(context), std::move(result.error())));
    return result;
}

// Passes a failed result's error up unchanged: `return forward_error(r);`.
inline std::unexpected<Error> forward_error(Error e) { return std::unexpected<Error>(std::move(e)); }

// "A: B: C".
inline std::string error_text(const Error& e) {
    std::string out = e.message;
    for (const auto& c : e.causes) {
        out += ": ";
        out += c;
    }
    return out;
}

}  // namespace zo
