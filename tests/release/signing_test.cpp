// Signing what ships (scripts/sign.sh, as the release command runs it) on
// copies of the built program and driver, with a throwaway certificate that
// each test makes for itself.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/os/file.h"
#include "support/built_package.h"
#include "support/child_process.h"
#include "support/wine_process.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// Runs the signing script as a child process on fresh copies of the built program and driver, then
// judges it by exit code, output and the bytes left on disk. Before each test, SetUp makes the
// copies, keeps the built bytes for comparison and creates a certificate whose password holds a
// random token. A test then chooses the ORV_SIGN_ settings and starts the script, either plainly
// or under strace. The shared checks look for the token in the output, for leftovers in a private
// temporary folder and for changed files.
const std::string kSign = std::string(ORV_SOURCE_DIR) + "/scripts/sign.sh";

struct Outcome {
    int code = -1;  // exit code, -1 when it did not exit by itself
    std::string output;  // stdout and stderr together
};

// How long a step of the signing may take before it counts as hung.
constexpr std::chrono::seconds kStepLimit{120};

// Runs argv to its end with stdout and stderr in `outFile`; the environment is
// this process's without any ORV_SIGN_ variable, plus `env`.
Outcome run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
        const std::string& outFile) {
    Launch launch;
    launch.argv = argv;
    // The optional must hold a list before the loops below can push entries through it.
    launch.environment.emplace();
    // Signing settings of the machine running the tests must not leak in, or the cases with
    // missing settings would find a certificate after all.
    for (const std::string& entry : currentEnvironment())
        if (entry.rfind("ORV_SIGN_", 0) != 0) launch.environment->push_back(entry);
    for (const auto& [name, value] : env) launch.environment->push_back(name + "=" + value);
    launch.stdoutPath = outFile;
    launch.stderrToStdout = true;
    Outcome result;
    ChildProcess child(launch);
    // An empty status means the limit passed. That is recorded as a failure without leaving the
    // function, so the caller still gets the output so far, with code -1.
    const std::optional<ExitStatus> status = child.waitFor(kStepLimit);
    if (!status) ADD_FAILURE() << argv[0] << " did not end within " << kStepLimit.count() << " s; killed";
    if (status && status->exited) result.code = status->code;
    result.output = readWholeFileDenyWrite(outFile);
    return result;
}

// Draws 20 characters from letters and digits only, so quoting or escaping by a shell or by strace
// leaves the token searchable as it is. The array's size counts the closing NUL, hence the minus
// one: 57 bytes give indexes 0 to 55.
std::string randomToken() {
    std::random_device device;
    std::string token;
    const char digits[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    for (int i = 0; i < 20; ++i) token += digits[device() % (sizeof digits - 1)];
    return token;
}

class SigningTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program as it ships, named by its package, and the driver
        // library the build still makes.
        BuiltPackage package;
        ASSERT_TRUE(readBuiltPackage(windowsBuildDir(), package));
        for (const std::string& relative : {"ship/" + package.exeFile, std::string("driver/dbexpint.dll")}) {
            const std::string built = windowsBuildDir() + "/" + relative;
            ASSERT_TRUE(windowsBuildHas(built));
            // Both lists grow together, so files_[i] and unsigned_[i] always belong to the same
            // binary.
            files_.push_back(dir_.copyIn(built, "files/" + fs::path(relative).filename().string()));
            unsigned_.push_back(readWholeFileDenyWrite(built));
        }
        tmp_ = dir_.makeDir("tmp");
        // Characters a careless script would split or expand, and a token to look for.
        token_ = randomToken();
        password_ = "p $HOME 'q' \"d\" \\ " + token_;
        // Stays last: it needs password_, and a fatal failure inside it returns only from the
        // helper, though GoogleTest then skips the test body.
        makeCertificate("Orvandel throwaway signer", password_, "signer");
    }

    // A self-signed code-signing certificate: <stem>.pem and, with its key, <stem>.pfx.
    void makeCertificate(const std::string& commonName, const std::string& password, const std::string& stem) {
        const std::string passFile = dir_.file(stem + ".pass");
        {
            // The password goes in without a newline, and the file is closed before openssl starts
            // so that the buffered bytes are on disk.
            std::FILE* f = std::fopen(passFile.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fputs(password.c_str(), f);
            std::fclose(f);
        }
        // The key file itself stays unencrypted (-nodes); the password protects only the .pfx made
        // from it below.
        const Outcome cert = run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                              "-subj", "/CN=" + commonName, "-addext", "keyUsage=critical,digitalSignature",
                              "-addext", "extendedKeyUsage=codeSigning", "-keyout", dir_.file(stem + ".key"),
                              "-out", dir_.file(stem + ".pem")},
                             {}, dir_.file(stem + "-req.log"));
        ASSERT_EQ(cert.code, 0) << cert.output;
        const Outcome pfx = run({"openssl", "pkcs12", "-export", "-inkey", dir_.file(stem + ".key"), "-in",
                             dir_.file(stem + ".pem"), "-out", dir_.file(stem + ".pfx"), "-passout",
                             "file:" + passFile},
                            {}, dir_.file(stem + "-pkcs12.log"));
        ASSERT_EQ(pfx.code, 0) << pfx.output;
    }

    std::vector<std::string> signCommand() const {
        std::vector<std::string> argv = {"bash", kSign};
        argv.insert(argv.end(), files_.begin(), files_.end());
        return argv;
    }

    Outcome sign(const std::map<std::string, std::string>& env) {
        std::map<std::string, std::string> all = env;
        // A folder of the test's own, empty at the start, so whatever the script forgets there
        // shows up.
        all["TMPDIR"] = tmp_;
        return run(signCommand(), all, dir_.file("sign.log"));
    }

    // The certificate is self-signed, so it serves as its own root: naming it as the CA file
    // accepts only signatures that lead back to it.
    Outcome verify(const std::string& file, const std::string& caStem) {
        return run({"osslsigncode", "verify", "-CAfile", dir_.file(caStem + ".pem"), "-in", file}, {},
                   dir_.file("verify.log"));
    }

    void expectUnchanged() {
        for (size_t i = 0; i < files_.size(); ++i)
            EXPECT_EQ(readWholeFileDenyWrite(files_[i]), unsigned_[i]) << files_[i] << " was changed";
        for (const auto& entry : fs::directory_iterator(dir_.file("files")))
            EXPECT_NE(entry.path().extension(), ".signing") << "left behind: " << entry.path();
    }

    // Looks for the token instead of the whole password, whose quotes and backslash could be
    // printed in an escaped form and so be missed.
    void expectNoTraceOfThePassword(const Outcome& r) {
        EXPECT_EQ(r.output.find(token_), std::string::npos) << "the password in the output:\n" << r.output;
        EXPECT_TRUE(fs::is_empty(tmp_)) << "the temporary folder was left behind";
    }

    std::map<std::string, std::string> signingEnv() const {
        return {{"ORV_SIGN_PFX", dir_.file("signer.pfx")}, {"ORV_SIGN_PASSWORD", password_}};
    }

    TestDir dir_;
    std::vector<std::string> files_;
    std::vector<std::string> unsigned_;
    std::string tmp_;
    std::string token_;
    std::string password_;
};

TEST_F(SigningTest, SignsProgramAndDriverSoBothVerifyAgainstTheCertificate) {
    // Every program the script starts, with its arguments and environment.
    const std::string trace = dir_.file("exec.trace");
    // -f follows child processes, -v prints environments in full, and the large -s keeps long
    // strings from being cut, any of which could hide the token. -o keeps the trace out of the
    // script's own output.
    std::vector<std::string> argv = {"strace", "-f", "-qq", "-v", "-s", "65536", "-e", "trace=execve", "-o", trace};
    const auto command = signCommand();
    argv.insert(argv.end(), command.begin(), command.end());
    auto env = signingEnv();
    // This test bypasses sign(), so it sets the temporary folder itself.
    env["TMPDIR"] = tmp_;
    const Outcome r = run(argv, env, dir_.file("sign.log"));
    ASSERT_EQ(r.code, 0) << r.output;
    expectNoTraceOfThePassword(r);
    EXPECT_NE(r.output.find("no time stamp"), std::string::npos) << r.output;

    // Only the script itself starts with the password (in its environment).
    const std::string execs = readWholeFileDenyWrite(trace);
    size_t lines = 0;
    size_t start = 0;
    bool sawSigner = false;
    while (start < execs.size()) {
        size_t end = execs.find('\n', start);
        // A last line without a newline still counts: for "ab\ncd" the second round takes end 5,
        // and start becomes 6, which ends the loop.
        if (end == std::string::npos) end = execs.size();
        const std::string line = execs.substr(start, end - start);
        start = end + 1;
        if (line.find("execve(") == std::string::npos) continue;
        ++lines;
        sawSigner = sawSigner || line.find("osslsigncode") != std::string::npos;
        // This one start carries the password by design, so it is counted but not searched.
        if (line.find("[\"bash\", \"" + kSign + "\"") != std::string::npos) continue;
        EXPECT_EQ(line.find(token_), std::string::npos) << "the password reaches a started program: " << line;
    }
    // Guards against an empty or partial trace, with which the loop above would pass without
    // having checked anything.
    EXPECT_TRUE(sawSigner) << execs;
    EXPECT_GT(lines, 2u);

    for (size_t i = 0; i < files_.size(); ++i) {
        SCOPED_TRACE(files_[i]);
        EXPECT_NE(readWholeFileDenyWrite(files_[i]), unsigned_[i]);
        const Outcome v = verify(files_[i], "signer");
        EXPECT_EQ(v.code, 0) << v.output;
        EXPECT_NE(v.output.find("Message digest algorithm  : SHA256"), std::string::npos) << v.output;
        EXPECT_NE(v.output.find("Subject: /CN=Orvandel throwaway signer"), std::string::npos) << v.output;
    }
    // Verification means something: another certificate does not vouch for them.
    makeCertificate("Someone else", "other", "other");
    EXPECT_NE(verify(files_[0], "other").code, 0);
}

TEST_F(SigningTest, AWrongPasswordFailsAndLeavesTheFilesUnsigned) {
    auto env = signingEnv();
    // The wrong password still contains the token, so the search for traces keeps its meaning.
    env["ORV_SIGN_PASSWORD"] = "wrong " + token_;
    const Outcome r = sign(env);
    EXPECT_NE(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("could not sign"), std::string::npos) << r.output;
    expectNoTraceOfThePassword(r);
    expectUnchanged();
}

TEST_F(SigningTest, AnUnreachableTimeStampServerFailsTheSigning) {
    auto env = signingEnv();
    // Port 9 (discard) on the loopback: nothing answers.
    env["ORV_SIGN_TIMESTAMP_URL"] = "http://127.0.0.1:9/";
    const Outcome r = sign(env);
    EXPECT_NE(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("http://127.0.0.1:9/"), std::string::npos) << r.output;
    expectNoTraceOfThePassword(r);
    expectUnchanged();
}

TEST_F(SigningTest, WithoutACertificateSignsNothingAndSaysSo) {
    // With no settings given and inherited ones filtered out by run(), the script sees no
    // certificate; that counts as success, not as an error.
    const Outcome r = sign({});
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("not signing"), std::string::npos) << r.output;
    expectUnchanged();
}

TEST_F(SigningTest, HalfTheSettingsIsAnError) {
    for (const char* given : {"ORV_SIGN_PFX", "ORV_SIGN_PASSWORD"}) {
        SCOPED_TRACE(given);
        // Passes one setting per round, first the certificate alone, then the password alone. Both
        // rounds share the same files and temporary folder, so the checks run after each.
        const Outcome r = sign({{given, signingEnv().at(given)}});
        EXPECT_NE(r.code, 0) << r.output;
        expectNoTraceOfThePassword(r);
        expectUnchanged();
    }
}

}  // namespace
}  // namespace orv::test
