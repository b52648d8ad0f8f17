// Small helpers the render passes' sources share.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "platform/result.h"
#include "render_engine/float_checks.h"

namespace zo {

// The object's bytes, for a uniform or push-constant upload.
template <typename T>
std::span<const uint8_t> bytes_of(const T& v) {
    return {reinterpret_cast<const uint8_t*>(&v), sizeof(T)};
}

// Keeps the first failure of several steps that all run.
inline void keep_first_error(Status& into, Status s) {
    if (into && !s) into = std::move(s);
}

}  // namespace zo
