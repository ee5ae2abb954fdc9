#include "engine/Audio.h"

#include <utility>

namespace eng {

void Audio::record(Record r) {
    // Kept for inspection; a long run drops the older half past the cap. The
    // room for the cap is taken at once: growing would copy every record in
    // the middle of a frame.
    if (records_.capacity() < kMaxRecords) records_.reserve(kMaxRecords);
    if (records_.size() >= kMaxRecords)
        records_.erase(records_.begin(), records_.begin() + static_cast<long>(kMaxRecords / 2));
    records_.push_back(std::move(r));
}

Audio* Audio::getInstance() {
    static Audio instance;
    return &instance;
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    music_ = file;
    musicPlaying_ = true;
    musicPaused_ = false;
    record({"music", file, loop});
}

void Audio::stopBackgroundMusic() {
    record({"stop-music", music_, false});
    music_.clear();
    musicPlaying_ = false;
    musicPaused_ = false;
}

void Audio::pauseBackgroundMusic() {
    record({"pause-music", music_, false});
    if (musicPlaying_) musicPaused_ = true;
}

void Audio::resumeBackgroundMusic() {
    record({"resume-music", music_, false});
    musicPaused_ = false;
}

unsigned Audio::playEffect(const std::string& file, bool loop) {
    record({"effect", file, loop});
    return nextId_++;
}

std::vector<std::string> Audio::effectsPlayed() const {
    std::vector<std::string> out;
    for (auto& r : records_)
        if (r.kind == "effect") out.push_back(r.file);
    return out;
}

void Audio::reset() {
    *this = Audio();
}

}  // namespace eng
