#pragma once
// "Read stations instead of cards": the backup memory of a station (placed on the master
// station, which is switched to slave mode) becomes one readout. Its card number is the
// station code; each backup record becomes a punch whose code is the punching card's number
// modulo 100. Used in place of waiting for cards while that mode is on.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "core/tables/Records.h"
#include "timing/StationLink.h"

namespace kestrelon {

struct StationMemoryProgress {
    std::function<void(int pages)> started;  // after the header, before the first page
    std::function<void(int page)> page;      // before each page, counting from 0
};

struct StationMemoryResult {
    enum class Status {
        NoStation,  // nothing (or nothing sensible) answered: back to waiting, no message
        Failed,     // the reading ended early; `message` says why
        Read,       // `record` holds the memory; `message` is the diagnostic text
    };
    Status status = Status::NoStation;
    ReadoutRecord record{};
    std::string message;  // Windows-1251
};

StationMemoryResult readStationMemory(StationLink& link, const StationMemoryProgress& progress);

// One backup record into a punch: 8-byte records (s3, s2, s1, -, flags, high, low, fraction),
// 6-byte records (s2, s1, high, low, flags, series).
Punch decodeBackupRecord(std::span<const std::uint8_t> record);

}  // namespace kestrelon
