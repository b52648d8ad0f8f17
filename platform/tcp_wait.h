// Socket waits that a caller can cut short: a connect and a wait for data that look at a stop
// check between short slices, so a player who quits is not held up by a silent server.
#pragma once

#include <chrono>
#include <functional>

#include "platform/result.h"
#include "platform/tcp_socket.h"

namespace zo {

// Returns true when the wait should end early. Called from the waiting thread.
using StopCheck = std::function<bool()>;

// How often a cancellable wait looks at its stop check.
inline constexpr std::chrono::milliseconds kStopCheckSlice{100};

// Error code of a wait ended by its stop check.
inline constexpr int32_t kWaitCancelled = 125;  // ECANCELED

// tcp_connect that also ends (with kWaitCancelled) once `stop` says so.
Result<TcpSocket> tcp_connect_cancellable(const SocketAddress& address, std::chrono::milliseconds timeout,
                                          const StopCheck& stop);

// Waits up to `timeout` until a read would not block (data, the end of the stream or an error):
// true then, false after the time-out.
Result<bool> tcp_wait_readable(const TcpSocket& socket, std::chrono::milliseconds timeout);

}  // namespace zo
