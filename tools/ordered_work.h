#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace tagdeck::cli {

// Items worked on by several threads at once and used in their order. The calling thread
// uses each result as soon as it is ready and, while the next one is not, works on an item
// itself. Each result has its own ready flag: no worker waits on a lock.
template <typename Result>
class OrderedWork {
 public:
  OrderedWork(std::size_t count, std::function<Result(std::size_t)> work) : work_(std::move(work)), count_(count) {}

  // Works on `threads` threads in all, the caller's included; use(result) in item order.
  template <typename Use>
  void run(unsigned threads, Use&& use) {
    if (threads <= 1) return runAlone(use);
    results_.resize(count_);
    ready_.reset(new std::atomic<bool>[count_]);
    for (std::size_t i = 0; i < count_; ++i) ready_[i].store(false, std::memory_order_relaxed);
    std::vector<std::jthread> workers;
    for (unsigned i = 1; i < threads; ++i) {
      workers.emplace_back([this] {
        while (takeOne()) {
        }
      });
    }
    for (std::size_t index = 0; index < count_;) {
      if (!ready_[index].load(std::memory_order_acquire)) {
        if (!takeOne()) ready_[index].wait(false, std::memory_order_acquire);
        continue;
      }
      use(results_[index]);
      results_[index++] = Result();  // what was used takes no memory while the rest is made
    }
  }

 private:
  // Nothing to hand over: no result is kept and no flag is set.
  template <typename Use>
  void runAlone(Use& use) {
    for (std::size_t index = 0; index < count_; ++index) {
      Result result = work_(index);
      use(result);
    }
  }

  bool takeOne() {
    const std::size_t index = next_++;
    if (index >= count_) return false;
    results_[index] = work_(index);
    ready_[index].store(true, std::memory_order_release);
    ready_[index].notify_one();
    return true;
  }

  std::function<Result(std::size_t)> work_;
  std::size_t count_;
  std::vector<Result> results_;
  std::unique_ptr<std::atomic<bool>[]> ready_;
  std::atomic<std::size_t> next_ = 0;
};

}  // namespace tagdeck::cli
