// Headless audio: background music and effects, recorded for tests.
#pragma once

#include <string>
#include <vector>

namespace eng {

// Music and effect requests are appended to one record list in call order, and the music calls
// also change the state the getters answer from. Preloading, volume changes and the effect stop,
// pause and resume calls leave no record.
class Audio {
public:
    static Audio* getInstance();

    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return musicPlaying_ && !musicPaused_; }
    // The name survives a pause and is empty after a stop.
    const std::string& currentMusic() const { return music_; }
    void preloadBackgroundMusic(const std::string&) {}

    // Answers a fresh id for each effect started.
    unsigned playEffect(const std::string& file, bool loop = false);
    void stopEffect(unsigned) {}
    void stopAllEffects() {}
    void pauseAllEffects() {}
    void resumeAllEffects() {}
    void preloadEffect(const std::string&) {}
    void setEffectsVolume(float v) { effectsVolume_ = v; }
    void setBackgroundMusicVolume(float v) { musicVolume_ = v; }
    float getEffectsVolume() const { return effectsVolume_; }
    float getBackgroundMusicVolume() const { return musicVolume_; }

    struct Record {
        std::string kind;  // "music", "effect", "stop-music", "pause-music", "resume-music"
        std::string file;
        bool loop;
    };
    std::vector<Record>& records() { return records_; }
    std::vector<std::string> effectsPlayed() const;
    // Assigns a fresh object: records and music are cleared, volumes return to 1 and effect ids
    // start again at 1, so earlier ids can recur.
    void reset();

    // At 20000 records the oldest 10000 are dropped before the next is added, which shifts the
    // indexes of the rest.
    static constexpr size_t kMaxRecords = 20000;

private:
    void record(Record r);
    std::string music_;
    bool musicPlaying_ = false;
    // Set only while music is playing.
    bool musicPaused_ = false;
    unsigned nextId_ = 1;
    float effectsVolume_ = 1.f, musicVolume_ = 1.f;
    std::vector<Record> records_;
};

}  // namespace eng
