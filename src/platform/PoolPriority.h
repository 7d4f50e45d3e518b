#pragma once

// Queue priorities of work handed to the global thread pool
// (QtConcurrent::task(...).withPriority): what the user is waiting for
// (a search, a move) runs ahead of background measuring. Work started with
// QtConcurrent::run queues at 0, between the two.
namespace PoolPriority {
inline constexpr int userInitiated = 1;
inline constexpr int utility = -1;
} // namespace PoolPriority
