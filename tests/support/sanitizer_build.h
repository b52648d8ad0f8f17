// Whether this test program runs under AddressSanitizer or ThreadSanitizer. GCC says so with
// __SANITIZE_ADDRESS__ / __SANITIZE_THREAD__; clang only through __has_feature.
#pragma once

namespace zo::test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

}  // namespace zo::test
