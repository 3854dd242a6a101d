#pragma once
// The memory a benchmark process holds: its peak resident size (VmHWM, which also counts the
// database file's pages read through SQLite's memory map) and its peak private memory
// (RssAnon: what the process itself allocated), sampled every few milliseconds.

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

// Peak private memory, sampled every few milliseconds while a measure runs.
class MemorySampler {
 public:
  MemorySampler() : thread_([this] {
      while (!stop_) {
        peakAnon_ = std::max(peakAnon_.load(), field("RssAnon:"));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }) {}
  ~MemorySampler() {
    stop_ = true;
    thread_.join();
  }
  double peakAnonMb() const { return std::max(peakAnon_.load(), field("RssAnon:")) / 1024.0; }
  static double peakResidentMb() { return field("VmHWM:") / 1024.0; }
  static double residentMb() { return field("VmRSS:") / 1024.0; }
  static double privateMb() { return field("RssAnon:") / 1024.0; }

 private:
  static long field(const char* name) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
      if (line.startsWith(name)) return line.mid(qstrlen(name)).trimmed().split(' ').value(0).toLong();
    return 0;
  }
  std::atomic<bool> stop_{false};
  std::atomic<long> peakAnon_{0};
  std::thread thread_;
};


// The peak resident size from here on (the kernel's high-water mark is reset).
inline void ResetResidentPeak() {
  QFile f("/proc/self/clear_refs");
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}
