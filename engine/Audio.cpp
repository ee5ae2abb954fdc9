#include "engine/Audio.h"

namespace eng {

Audio* Audio::getInstance() {
    static Audio instance;
    return &instance;
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    music_ = file;
    musicPlaying_ = true;
    musicPaused_ = false;
    records_.push_back({"music", file, loop});
}

void Audio::stopBackgroundMusic() {
    records_.push_back({"stop-music", music_, false});
    music_.clear();
    musicPlaying_ = false;
    musicPaused_ = false;
}

void Audio::pauseBackgroundMusic() {
    records_.push_back({"pause-music", music_, false});
    if (musicPlaying_) musicPaused_ = true;
}

void Audio::resumeBackgroundMusic() {
    records_.push_back({"resume-music", music_, false});
    musicPaused_ = false;
}

unsigned Audio::playEffect(const std::string& file, bool loop) {
    records_.push_back({"effect", file, loop});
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
