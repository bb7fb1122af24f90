/*
 * Keeps the timing figures in one fixed table whose used slots are packed at the front.
 * Registering a name yields its slot's index, adding a time updates that slot, and the report
 * reads the slots back. Slots are neither moved nor removed, so a handle stays valid across a
 * reset.
 */
#include "engine/core/Profile.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

struct Table {
    std::array<Profile::Record, Profile::kMaxScopes> records{};
    std::size_t used = 0;
    long leftOut = 0;  // call sites that found the table full
};

Table& GetTable() {
    static Table table;
    return table;
}

double Microseconds(double ns) {
    return ns / 1000.0;
}

}  // namespace

int Profile::Register(const char* name) {
    Table& table = GetTable();
    for (std::size_t i = 0; i < table.used; ++i) {
        // Compared by content, as equal literals in two source files may have different addresses.
        if (std::strcmp(table.records[i].name, name) == 0) {
            return static_cast<int>(i);
        }
    }
    if (table.used == kMaxScopes) {
        // The scope macro registers once per call site, so this counts sites, not runs of the
        // scope.
        ++table.leftOut;
        return -1;
    }
    table.records[table.used].name = name;
    return static_cast<int>(table.used++);
}

void Profile::Add(int handle, std::int64_t ns) {
    Table& table = GetTable();
    if (handle < 0 || static_cast<std::size_t>(handle) >= table.used) {
        return;
    }
    Record& record = table.records[static_cast<std::size_t>(handle)];
    ns = std::max<std::int64_t>(ns, 0);  // a clock that stepped back counts as no time
    ++record.calls;
    record.totalNs += ns;
    record.worstNs = std::max(record.worstNs, ns);
}

std::span<const Profile::Record> Profile::Records() {
    const Table& table = GetTable();
    return {table.records.data(), table.used};
}

void Profile::ResetFigures() {
    Table& table = GetTable();
    for (std::size_t i = 0; i < table.used; ++i) {
        Record& record = table.records[i];
        // Rebuilds the record from its name alone, which puts the figures back to their defaults.
        record = Record{record.name};
    }
}

std::int64_t Profile::SteadyNow() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
}

void Profile::WriteReport(std::ostream& out) {
    const Table& table = GetTable();
    // Pointers are sorted, not records: moving a record would leave its handle pointing at another
    // scope.
    std::array<const Record*, kMaxScopes> sorted{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < table.used; ++i) {
        if (table.records[i].calls > 0) {
            sorted[count++] = &table.records[i];
        }
    }
    // Entries past `count` are null and must stay out of the sort. Equal totals keep their order
    // of registration.
    std::stable_sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(count),
                     [](const Record* a, const Record* b) { return a->totalNs > b->totalNs; });
    std::array<char, 160> line{};
    std::snprintf(line.data(), line.size(), "%-24s %10s %12s %12s\n", "scope", "calls", "mean us",
                  "worst us");
    out << "profile:\n" << line.data();
    for (std::size_t i = 0; i < count; ++i) {
        const Record& record = *sorted[i];
        // Only records with calls got this far, so the divisor is at least 1. Three calls
        // totalling 4500 ns give 1500 ns, printed as 1.50.
        const double mean = static_cast<double>(record.totalNs) / static_cast<double>(record.calls);
        std::snprintf(line.data(), line.size(), "%-24s %10ld %12.2f %12.2f\n", record.name, record.calls,
                      Microseconds(mean), Microseconds(static_cast<double>(record.worstNs)));
        out << line.data();
    }
    if (count == 0) {
        out << "(no scope ran)\n";
    }
    if (table.leftOut > 0) {
        out << "(" << table.leftOut << " call sites left out: more than " << kMaxScopes << " scope names)\n";
    }
}

}  // namespace engine
