// The encrypted store: padding, file format, damaged files, the openssl
// command as an outside reader and writer, and safe writing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "core/AES.h"
#include "core/Base64.h"
#include "core/Engypter.h"
#include "core/JSONConverter.h"
#include "engine/Log.h"
#include "engine/SaveWriter.h"
#include "tests/core/CoreFixture.h"

using coretest::readFile;
using coretest::toHex;
using coretest::writeFile;

namespace {

// Checks the store from three sides: its raw plain bytes with the padding left on, a second load
// through a purged singleton, and the openssl command given the same key and iv. Most tests set
// values, flush, wait for saved() to answer true, and only then read or replace the file at
// storePath().
class StoreTest : public coretest::CoreTest {
protected:
    // The cipher bytes of an enciphered text, deciphered without removing the padding.
    static std::string rawPlain(const std::string& base64) {
        std::string cipher = base64_decode(base64);
        const auto& s = storeCipherSettings();
        AES aes;
        aes.MakeKey(reinterpret_cast<const uint8_t*>(s.key.data()),
                    reinterpret_cast<const uint8_t*>(s.iv.data()));
        // Sized before the call because Decrypt writes through a bare pointer. Nothing is cut off
        // afterwards, so a caller sees the pad bytes that DecryptionAES would take away.
        std::string out(cipher.size(), '\0');
        aes.Decrypt(reinterpret_cast<const uint8_t*>(cipher.data()), reinterpret_cast<uint8_t*>(&out[0]),
                    cipher.size(), AES::CBC);
        return out;
    }
    // A fresh load of the file as the next launch would do it.
    DataSaver* reload() {
        // Without the purge getInstance() would answer the store already in memory, and a test
        // would pass without the file being read. Use the returned pointer from here on, not one
        // taken earlier.
        DataSaver::purgeInstance();
        return DataSaver::getInstance();
    }
    static std::string opensslArgs() {
        const auto& s = storeCipherSettings();
        // openssl takes key and iv as hex, so the 16 characters of each become 32 digits. -A keeps
        // the base64 on a single line, as the store's own file is.
        return " -aes-128-cbc -K " + toHex(s.key) + " -iv " + toHex(s.iv) + " -base64 -A";
    }
    static bool haveOpenssl() {
        int status = 0;
        coretest::runCommand("openssl version", &status);
        return status == 0;
    }
};

TEST_F(StoreTest, PaddingFillsToTheNextWholeBlock) {
    struct Case {
        size_t length;
        size_t total;
        char pad;
    };
    // Padding is never empty: 32 bytes already fill two blocks and still gain a whole block of 16,
    // giving 48. 33 bytes need 15 more for the same 48. Each pad byte holds the pad length, which
    // is how the reader knows how much to remove.
    for (Case c : {Case{32, 48, 16}, Case{33, 48, 15}, Case{0, 16, 16}, Case{15, 16, 1}}) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'x');
        std::string raw = rawPlain(Engypter::EncryptionAES(text));
        // Must stop the test on failure: substr below throws when the raw text is shorter than
        // c.length.
        ASSERT_EQ(raw.size(), c.total);
        EXPECT_EQ(raw.substr(0, c.length), text);
        EXPECT_EQ(raw.substr(c.length), std::string(c.total - c.length, c.pad));
        EXPECT_EQ(Engypter::DecryptionAES(Engypter::EncryptionAES(text)), text);
    }
}

TEST_F(StoreTest, ValuesSurviveANewLoadInOneLineFile) {
    DataSaver* s = DataSaver::getInstance();
    s->setInt("qvrCurCoin", 42);
    s->setBool("VQisFirstPurchase", false);
    s->setDouble("d", 2.5);
    // The length is given because a plain literal would end at the zero byte. The value read back
    // further down is "ab", so a stored string ends at its first zero.
    s->setString("name", std::string("ab\0cd", 5));
    s->flush();
    ASSERT_TRUE(fmtest::saved());

    const std::string file = readFile(storePath());
    // Guards the next check, which an empty file would pass: find answers npos, and size() - 1
    // wraps round to the same value.
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.find('\n'), file.size() - 1) << "one line ending with one newline";

    s = reload();
    EXPECT_EQ(s->getInt("qvrCurCoin", 0), 42);
    EXPECT_FALSE(s->getBool("VQisFirstPurchase", true));
    EXPECT_DOUBLE_EQ(s->getDouble("d", 0), 2.5);
    EXPECT_FLOAT_EQ(s->getFloat("d", 0), 2.5f);
    EXPECT_EQ(s->getString("name", ""), "ab");
    EXPECT_EQ(s->getInt("absent", 7), 7);
}

// A frame's flushes make one snapshot, at its end, or before a durable wait in it.
TEST_F(StoreTest, AFrameOfChangesMakesOneSnapshot) {
    DataSaver* s = DataSaver::getInstance();
    auto& writer = eng::SaveWriter::instance();
    ASSERT_TRUE(fmtest::saved());
    // The count is taken only after earlier writes are done, so the differences below come from
    // this test's flushes alone.
    const uint64_t before = writer.handedOver();
    writer.frameBegins();
    for (int coins = 1; coins <= 10; ++coins) {
        s->setInt("qvrCurCoin", coins);
        s->flush();
    }
    EXPECT_EQ(writer.handedOver(), before);
    writer.frameEnds();
    EXPECT_EQ(writer.handedOver(), before + 1);

    writer.frameBegins();
    s->setInt("qvrCurCoin", 11);
    s->flush();
    // The wait hands over the open frame's change at once, so 11 is on disk before frameEnds().
    // That call then has nothing left to hand over, and the total is before + 2, not + 3.
    EXPECT_TRUE(writer.waitUntilDurable("test"));
    EXPECT_EQ(reload()->getInt("qvrCurCoin", 0), 11);
    writer.frameEnds();
    EXPECT_EQ(writer.handedOver(), before + 2);
}

TEST_F(StoreTest, ValueOfAnotherKindAnswersTheDefault) {
    DataSaver* s = DataSaver::getInstance();
    s->setString("qvrCurCoin", "lots");
    s->setInt("label", 3);
    // The defaults here (5, true, 1.5) differ from the zero or false that a failed conversion
    // would give, so a silent conversion would show.
    EXPECT_EQ(s->getInt("qvrCurCoin", 5), 5);
    EXPECT_TRUE(s->getBool("qvrCurCoin", true));
    EXPECT_DOUBLE_EQ(s->getDouble("qvrCurCoin", 1.5), 1.5);
    EXPECT_EQ(s->getString("label", "none"), "none");
}

TEST_F(StoreTest, SeveralLinesReadTheSameAsOne) {
    DataSaver::getInstance()->setInt("qvrCurCoin", 42);
    DataSaver::getInstance()->setInt("qvrCurLife", 3);
    DataSaver::getInstance()->flush();
    ASSERT_TRUE(fmtest::saved());
    std::string line = readFile(storePath());
    line.pop_back();
    std::string wrapped;
    // Cuts the base64 into pieces of 20 and alternates the line ends: the pieces at 0, 40, 80 get
    // "\n", those at 20, 60 get "\r\n". The reader has to skip both kinds.
    for (size_t i = 0; i < line.size(); i += 20) wrapped += line.substr(i, 20) + (i % 40 ? "\r\n" : "\n");
    writeFile(storePath(), wrapped);
    EXPECT_EQ(reload()->getInt("qvrCurCoin", 0), 42);
    EXPECT_EQ(DataSaver::getInstance()->getInt("qvrCurLife", 0), 3);
}

TEST_F(StoreTest, DamagedFilesLoadAsAnEmptyStore) {
    DataSaver::getInstance()->setInt("qvrCurCoin", 42);
    DataSaver::getInstance()->flush();
    ASSERT_TRUE(fmtest::saved());
    const std::string good = readFile(storePath());
    const std::string line = good.substr(0, good.size() - 1);

    std::string badPad = base64_decode(line);
    badPad[badPad.size() - 1] ^= 0x5a;  // scrambles the last plain block
    // Enciphered with the right key and padding, so only the JSON parser can refuse it.
    std::string notJson = Engypter::EncryptionAES("not json at all") + "\n";
    std::string stray = line;
    // One value makes two blocks, 32 bytes or 44 characters. The 22 before the star decode to 16
    // bytes, exactly one block, so a check of the length alone would not notice the damage.
    stray.insert(stray.size() / 2, "*");
    // Keeps 23 of the 44 characters, which decode to 17 bytes: one block and a stray byte.
    std::string cut = line.substr(0, line.size() / 2 + 1);
    const std::string odd = badPad + "8 more!!";  // two and a half blocks
    std::string oddLength =
        base64_encode(reinterpret_cast<const unsigned char*>(odd.data()), static_cast<unsigned>(odd.size())) +
        "\n";

    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"cut base64", cut + "\n"},
        {"bad padding", base64_encode(reinterpret_cast<const unsigned char*>(badPad.data()),
                                      static_cast<unsigned>(badPad.size())) +
                            "\n"},
        {"stray character", stray + "\n"},
        {"not a whole block", oddLength},
        {"not a JSON object", notJson},
        {"empty file", ""},
        {"plain JSON", "{\"qvrCurCoin\": 99999}\n"},
    };
    // Without a previous generation to fall back on.
    const std::string previous = storePath() + ".previous";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Done in each round, since a flush in the round before may have left a generation that
        // would load in place of the damaged file.
        std::filesystem::remove(previous);
        writeFile(storePath(), c.content);
        eng::LogRecorder::clear();
        DataSaver* s = reload();
        // -1 stands in none of the files. For the plain JSON case it also shows that 99999 is not
        // taken from text that was never enciphered.
        EXPECT_EQ(s->getInt("qvrCurCoin", -1), -1);
        EXPECT_EQ(eng::LogRecorder::count(storePath() + " is "), 1u);
        EXPECT_EQ(eng::LogRecorder::count("; starting fresh"), 1u);
        // The next flush sets the damaged file aside and writes a good one.
        s->setInt("qvrCurCoin", 7);
        s->flush();
        ASSERT_TRUE(fmtest::saved());
        EXPECT_EQ(eng::LogRecorder::count("did not load; kept it as " + storePath() + ".damaged-"), 1u);
        EXPECT_EQ(reload()->getInt("qvrCurCoin", 0), 7);
    }

    // A file written with another key.
    std::filesystem::remove(previous);
    writeFile(storePath(), good);
    // The file itself is the good one again; only the key and iv differ, and that alone must make
    // it load as empty.
    ASSERT_TRUE(setStoreCipherSettings({"0123456789abcdef", "fedcba9876543210"}));
    EXPECT_EQ(reload()->getInt("qvrCurCoin", -1), -1);

    // No file at all is a first launch, not damage.
    std::filesystem::remove(storePath());
    std::filesystem::remove(previous);
    eng::LogRecorder::clear();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(reload()->getInt("qvrCurCoin", -1), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "open file error: " + storePath() + "\n");
    EXPECT_EQ(eng::LogRecorder::count("VQDefault.txt"), 0u);
}

TEST_F(StoreTest, CipherSettingsMustBeSixteenCharacters) {
    const StoreCipherSettings before = storeCipherSettings();
    EXPECT_FALSE(setStoreCipherSettings({"short", "fedcba9876543210"}));
    // The key in this pair has the right length and only the iv is too long, at 17. The key
    // comparison below therefore also shows that a refused pair is not half applied.
    EXPECT_FALSE(setStoreCipherSettings({"0123456789abcdef", "0123456789abcdefX"}));
    EXPECT_EQ(storeCipherSettings().key, before.key);
    EXPECT_EQ(before.key.size(), 16u);
    EXPECT_EQ(before.iv.size(), 16u);
}

TEST_F(StoreTest, SettingsNeverReachTheLog) {
    eng::LogRecorder::clear();
    writeFile(storePath(), "garbage\n");
    // Loading the garbage and then flushing over it takes the store through its damage messages,
    // the lines most likely to quote what it was working with.
    reload()->setInt("qvrCurCoin", 1);
    DataSaver::getInstance()->flush();
    for (const std::string& l : eng::LogRecorder::lines()) {
        EXPECT_EQ(l.find(storeCipherSettings().key), std::string::npos) << l;
        EXPECT_EQ(l.find(storeCipherSettings().iv), std::string::npos) << l;
    }
}

TEST_F(StoreTest, FileWrittenByOpensslLoads) {
    if (!haveOpenssl()) GTEST_SKIP() << "no openssl command";
    const std::string plain = writable_ + "/plain.json";
    // Written with spaces after the colons and no newline at the end, so the loader may not depend
    // on the exact layout our own writer uses.
    writeFile(plain, "{\"qvrCurCoin\": 123, \"qvrLifeLimit\": 6, \"VQisFirstPurchase\": false}");
    int status = 0;
    coretest::runCommand("openssl enc" + opensslArgs() + " -in " + plain + " -out " + storePath(), &status);
    ASSERT_EQ(status, 0);
    DataSaver* s = reload();
    EXPECT_EQ(s->getInt("qvrCurCoin", 0), 123);
    EXPECT_EQ(s->getInt("qvrLifeLimit", 0), 6);
    EXPECT_FALSE(s->getBool("VQisFirstPurchase", true));
}

TEST_F(StoreTest, FileWeWriteDecryptsWithOpensslToOurJson) {
    if (!haveOpenssl()) GTEST_SKIP() << "no openssl command";
    DataSaver* s = DataSaver::getInstance();
    s->setInt("qvrCurCoin", 42);
    s->setInt("qvrCurLife", 5);
    s->flush();
    ASSERT_TRUE(fmtest::saved());
    int status = 0;
    std::string text =
        coretest::runCommand("openssl enc -d" + opensslArgs() + " -in " + storePath(), &status);
    ASSERT_EQ(status, 0);
    auto* back = JSONConverter::sharedConverter()->dictionaryFrom(text.c_str());
    // Stops here when the text did not parse, because the lines below use the pointer. The text is
    // printed to show what openssl produced.
    ASSERT_NE(back, nullptr) << text;
    EXPECT_EQ(back->get<NumberValue>("qvrCurCoin")->intValue(), 42);
    EXPECT_EQ(back->get<NumberValue>("qvrCurLife")->intValue(), 5);
    EXPECT_EQ(back->allKeys(), (std::vector<std::string>{"qvrCurCoin", "qvrCurLife"}));
}

// A full disk: writes beyond a few bytes fail.
class FileSizeLimit {
public:
    // Past the limit the kernel sends SIGXFSZ, which ends the process by default; ignored, it lets
    // write fail with an error instead. So the signal is set before the limit. Only the soft limit
    // is lowered, which lets the destructor raise it again without privileges. The limit covers
    // the whole process, so keep the scope short.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        old_ = signal(SIGXFSZ, SIG_IGN);
        rlimit r = saved_;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    // Undone in reverse: the limit goes back first, so no write can meet it once the old signal
    // handling returns.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, old_);
    }

private:
    rlimit saved_{};
    void (*old_)(int) = nullptr;
};

TEST_F(StoreTest, FailedWriteKeepsTheOldFileSaysSoOnceAndIsTriedAgain) {
    DataSaver* s = DataSaver::getInstance();
    s->setInt("qvrCurCoin", 42);
    s->flush();
    ASSERT_TRUE(fmtest::saved());
    const std::string before = readFile(storePath());
    eng::LogRecorder::clear();
    {
        // Eight bytes are less than any store file needs: one cipher block alone is 24 characters
        // of base64.
        FileSizeLimit full(8);
        for (int coins : {0, 1}) {
            s->setInt("qvrCurCoin", coins);
            s->flush();
            EXPECT_FALSE(fmtest::saved());
            EXPECT_EQ(readFile(storePath()), before);
        }
    }
    // Two writes failed but one line was logged, so a disk that stays full does not fill the log.
    EXPECT_EQ(eng::LogRecorder::count("cannot write"), 1u);
    // No temporary file is left beside it.
    for (auto& e : std::filesystem::directory_iterator(writable_))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    // With room again, the next flush puts the latest state on disk, though nothing changed since.
    s->flush();
    // If flush skipped a state it had already tried to write, 42 would still be on disk. The
    // reload finds 1, the later of the two values that failed.
    EXPECT_TRUE(fmtest::saved());
    EXPECT_EQ(reload()->getInt("qvrCurCoin", -1), 1);
}

TEST(Base64Test, DecodingStopsAtTheFirstForeignCharacter) {
    struct Case {
        const char* text;
        const char* bytes;
    };
    const Case cases[] = {
        {"TWFu", "Man"},      {"TWE=", "Ma"},   {"TQ==", "M"},  {"TWFuTWE", "ManMa"},
        {"TWFu*TWFu", "Man"}, {"TWFuT", "Man"}, {"TW=Fu", "M"}, {"", ""},
    };
    // A single character left over carries 6 bits, too few for a byte, and is dropped: "TWFuT"
    // gives "Man". An equals sign ends the text wherever it stands, so "TW=Fu" gives "M".
    for (const Case& c : cases) EXPECT_EQ(base64_decode(c.text), c.bytes) << c.text;
    const std::string all("\x00\xff\x10 any bytes\x80", 14);
    // Lengths 0 to 14 cover each remainder by three, and so no, one and two padding characters,
    // over bytes that include zero and values above 127.
    for (size_t n = 0; n <= all.size(); ++n) {
        std::string part = all.substr(0, n);
        EXPECT_EQ(base64_decode(base64_encode(reinterpret_cast<const unsigned char*>(part.data()),
                                              static_cast<unsigned>(n))),
                  part);
    }
    // A fixed answer beside the round trips, which would also pass if both directions shared the
    // same wrong alphabet.
    EXPECT_EQ(base64_encode(reinterpret_cast<const unsigned char*>("Ma"), 2), "TWE=");
}

}  // namespace
