/*
 * Turns a test's questions about windows into robot.exe commands and the lines it prints back into
 * Window trees, message boxes, timings and pictures. Methods build an argument list, with texts
 * escaped and handles in hex, and pass it to the seat's long-lived robot through run or
 * runChecked. The output goes through parseRecords, and window lines are then nested by
 * parseWindows. ping and screenshot start a program of their own instead. Failures surface as
 * std::runtime_error, while a wait that runs out is an ordinary result, told by exit code 2.
 */
#include "support/robot.h"

#include "support/robot_session.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace orv::test {
namespace {

// Hex with its prefix, so 65556 becomes "0x10014"; the longest 64-bit value takes 18 characters
// and fits the buffer.
std::string handleText(Hwnd hwnd) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(hwnd));
    return buffer;
}

std::string msText(std::chrono::milliseconds ms) { return std::to_string(ms.count()); }

// One output line: its kind and its name=value fields.
struct Record {
    std::string kind;
    std::map<std::string, std::string> fields;

    // The reference points into this record and lives no longer than it. A missing field throws
    // with the record's kind and the field's name, so a change in the robot's output shows at
    // once.
    const std::string& raw(const std::string& name) const {
        auto it = fields.find(name);
        if (it == fields.end()) throw std::runtime_error("robot record " + kind + " lacks " + name);
        return it->second;
    }
    // Values are cut at whitespace by parseRecords, so texts travel escaped and must be read
    // through here; raw is for plain words and numbers.
    std::string text(const std::string& name) const { return unescapeBytes(raw(name)); }
    // Base 0 lets the prefix choose: "16" and "0x10" both give 16. Text that is no number makes
    // std::stol throw.
    long number(const std::string& name) const { return std::stol(raw(name), nullptr, 0); }
    // For handles and style bits: 0x80000000, say, does not fit a signed 32-bit long.
    unsigned long long unsignedNumber(const std::string& name) const { return std::stoull(raw(name), nullptr, 0); }
    bool has(const std::string& name) const { return fields.count(name) != 0; }
};

std::vector<Record> parseRecords(const std::string& output) {
    std::vector<Record> records;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        Record record;
        std::istringstream words(line);
        // Extraction skips whitespace, a CR at the line's end included, so both kinds of line
        // ending parse alike.
        words >> record.kind;
        std::string word;
        while (words >> word) {
            // Only the first '=' separates, so "text=a=b" gives the field text the value "a=b";
            // "text=" gives an empty value, which still counts as present.
            auto eq = word.find('=');
            if (eq == std::string::npos) throw std::runtime_error("bad robot output line: " + line);
            record.fields[word.substr(0, eq)] = word.substr(eq + 1);
        }
        records.push_back(std::move(record));
    }
    return records;
}

// Every field but the progress ones is required, and raw throws for a missing one. The children
// stay empty here; parseWindows fills them.
Window windowFrom(const Record& r) {
    Window w;
    w.hwnd = static_cast<Hwnd>(r.unsignedNumber("hwnd"));
    w.parent = static_cast<Hwnd>(r.unsignedNumber("parent"));
    w.owner = static_cast<Hwnd>(r.unsignedNumber("owner"));
    w.pid = static_cast<unsigned long>(r.unsignedNumber("pid"));
    w.exe = r.text("exe");
    w.id = static_cast<int>(r.number("id"));
    w.className = r.text("class");
    w.text = r.text("text");
    w.rect = Rect{static_cast<int>(r.number("x")), static_cast<int>(r.number("y")),
                  static_cast<int>(r.number("w")), static_cast<int>(r.number("h"))};
    w.clientWidth = static_cast<int>(r.number("cw"));
    w.clientHeight = static_cast<int>(r.number("ch"));
    w.style = static_cast<unsigned long>(r.unsignedNumber("style"));
    w.exStyle = static_cast<unsigned long>(r.unsignedNumber("exstyle"));
    w.instance = static_cast<unsigned long>(r.unsignedNumber("instance"));
    w.visible = r.number("visible") != 0;
    w.enabled = r.number("enabled") != 0;
    // The presence of pos alone decides whether there is a progress; min and max must then be
    // there too.
    if (r.has("pos")) w.progress = Progress{r.number("pos"), r.number("min"), r.number("max")};
    return w;
}

// Reads count bytes, at most 4 to fit the result, lowest first: 10 20 30 (hex) gives 0x302010.
std::uint32_t littleEndian(const std::string& bytes, std::size_t at, int count) {
    // Each read is checked against the file's size, so a file cut short throws instead of being
    // read past its end.
    if (at + static_cast<std::size_t>(count) > bytes.size()) throw std::runtime_error("short BMP file");
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// The robot's own 24-bit bottom-up BMP.
Image readBmp(const std::string& bytes) {
    // 54 bytes are the 14-byte file header and the 40-byte info header, which hold all the fields
    // read below.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') throw std::runtime_error("not a BMP file");
    if (littleEndian(bytes, 28, 2) != 24) throw std::runtime_error("BMP is not 24-bit");
    Image image;
    image.width = static_cast<int>(littleEndian(bytes, 18, 4));
    image.height = static_cast<int>(littleEndian(bytes, 22, 4));
    std::size_t offset = littleEndian(bytes, 10, 4);
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, and (15 + 3) with
    // its low two bits cleared gives 16.
    std::size_t rowBytes = (static_cast<std::size_t>(image.width) * 3 + 3) & ~std::size_t(3);
    image.rgb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        // The file starts with the bottom row, the image with the top one: with a height of 3, y =
        // 0 reads the file's row 2.
        std::size_t row = offset + static_cast<std::size_t>(image.height - 1 - y) * rowBytes;
        // A pixel is stored blue, green, red, so reading it little-endian gives 0x00RRGGBB without
        // any reordering.
        for (int x = 0; x < image.width; ++x)
            image.rgb[static_cast<std::size_t>(y * image.width + x)] =
                littleEndian(bytes, row + static_cast<std::size_t>(x) * 3, 3);
    }
    return image;
}

// An unset field adds no option and so does not narrow the search; a default query yields
// "--visible" alone.
std::vector<std::string> queryArgs(const WindowQuery& query) {
    std::vector<std::string> args;
    if (query.className) args.insert(args.end(), {"--class", escapeBytes(*query.className)});
    if (query.caption) args.insert(args.end(), {"--caption", escapeBytes(*query.caption)});
    if (query.exe) args.insert(args.end(), {"--exe", escapeBytes(*query.exe)});
    if (query.pid) args.insert(args.end(), {"--pid", std::to_string(*query.pid)});
    if (query.visibleOnly) args.push_back("--visible");
    return args;
}

// Makes a test name usable as one file name: the slash in a parameterised "Suite/0.Name" would
// otherwise name a folder, and becomes "Suite_0.Name". The cast is needed because std::isalnum is
// undefined for negative char values.
std::string fileLabel(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
    return text;
}

}  // namespace

// Tests each child before that child's own descendants, and never this window itself. The result
// points into this tree, so it must not outlive the tree or a change to its children.
const Window* Window::find(std::string_view cls, std::optional<std::string_view> wanted) const {
    for (const Window& child : children) {
        if (child.className == cls && (!wanted || child.text == *wanted)) return &child;
        if (const Window* inner = child.find(cls, wanted)) return inner;
    }
    return nullptr;
}

// Same order and same lifetime of the result as find; where an id repeats, the first in that order
// wins.
const Window* Window::findById(int controlId) const {
    for (const Window& child : children) {
        if (child.id == controlId) return &child;
        if (const Window* inner = child.findById(controlId)) return inner;
    }
    return nullptr;
}

// Relies on the robot printing a parent before its children. For depths 0, 1, 2, 1 the last record
// cuts the chain back to the root and becomes the root's second child.
std::vector<Window> parseWindows(const std::string& output) {
    std::vector<Window> roots;
    std::vector<Window*> chain;  // the current window's ancestors, then itself
    for (const Record& record : parseRecords(output)) {
        if (record.kind != "window") continue;
        auto depth = static_cast<std::size_t>(record.number("depth"));
        // A window may go at most one level below the one before it, so the first must have depth
        // 0. A negative depth turns into a huge number and is refused here too.
        if (depth > chain.size()) throw std::runtime_error("robot output skips a tree level");
        // Must come before the push_back below: that may move the elder siblings in memory, and
        // this drops the pointers to them. The ancestors left in the chain sit in other vectors,
        // which do not grow now.
        chain.resize(depth);
        std::vector<Window>& siblings = depth == 0 ? roots : chain.back()->children;
        siblings.push_back(windowFrom(record));
        chain.push_back(&siblings.back());
    }
    return roots;
}

::testing::AssertionResult showsBox(const MessageBoxInfo& box, const std::string& text, const std::string& icon,
                                    std::optional<Hwnd> owner) {
    // Collects every difference, so that one failure tells all that is wrong with the box.
    std::string wrong;
    if (box.text != text)
        wrong += "\n  text " + ::testing::PrintToString(box.text) + ", not " + ::testing::PrintToString(text);
    if (box.icon != icon) wrong += "\n  icon " + box.icon + ", not " + icon;
    if (box.buttons != std::vector<std::string>{"OK"})
        wrong += "\n  buttons " + ::testing::PrintToString(box.buttons) + ", not OK alone";
    // An owner of 0 is still a demand, namely that the box has none; only nullopt skips the check.
    if (owner && box.window.owner != *owner)
        wrong += "\n  owner " + handleText(box.window.owner) + ", not " + handleText(*owner);
    if (wrong.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the box captioned " << ::testing::PrintToString(box.caption)
                                         << " shows otherwise:" << wrong;
}

std::optional<std::string> windowTestsUnavailable() {
    // A variable set to an empty string counts as unset. Only the first one missing is named.
    for (const char* name : {"WINEPREFIX", "DISPLAY"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            return std::string(name) + " is not set: windows of the Windows build can only be read inside the "
                                       "rig (scripts/rig.sh up <dir>, then source <dir>/env.sh before ctest; "
                                       "scripts/run-tests.sh does both)";
    }
    return std::nullopt;
}

std::string testOutputDir() {
    const char* dir = std::getenv("ORV_TEST_OUTPUT_DIR");
    std::string path = dir && *dir ? dir : std::string(ORV_NATIVE_BUILD_DIR) + "/test-output";
    // Makes missing parent folders too and accepts a folder that exists already; it throws when it
    // cannot.
    std::filesystem::create_directories(path);
    return path;
}

// Only puts the path together. Whether the file exists is checked in prepare and run, so a Robot
// can be made without a Windows build.
Robot::Robot(WineSeat seat) : seat_(std::move(seat)) {
    const char* dir = std::getenv("ORV_WINDOWS_BUILD_DIR");
    exe_ = std::string(dir && *dir ? dir : ORV_WINDOWS_BUILD_DIR_DEFAULT) + "/rig/robot/robot.exe";
}

void Robot::prepare() const {
    if (!std::filesystem::exists(exe_))
        throw std::runtime_error(exe_ + " does not exist: build the Windows build's rig first");
    startRobot(exe_, seat_);
}

// Leaves the exit code to the caller, which the two waits need to tell a timeout from a failure;
// only a missing robot.exe throws here.
Robot::Result Robot::run(const std::vector<std::string>& args, Ms limit) const {
    if (!std::filesystem::exists(exe_))
        throw std::runtime_error(exe_ + " does not exist: build the Windows build's rig first");
    return robotCommand(exe_, seat_, args, limit);
}

// For commands where any exit code but 0 is a failure. The exception repeats the arguments as
// sent, with texts still escaped.
std::string Robot::runChecked(const std::vector<std::string>& args, Ms limit) const {
    Result result = run(args, limit);
    if (result.exitCode != 0) {
        std::string command;
        for (const std::string& arg : args) command += " " + arg;
        throw std::runtime_error("robot" + command + " failed (exit " + std::to_string(result.exitCode) +
                                 "): " + result.err);
    }
    return result.out;
}

std::vector<Window> Robot::list(const WindowQuery& query) const {
    std::vector<std::string> args = {"list"};
    for (std::string& arg : queryArgs(query)) args.push_back(std::move(arg));
    return parseWindows(runChecked(args));
}

std::optional<Window> Robot::waitForWindow(const WindowQuery& query, Ms timeout) const {
    std::vector<std::string> args = {"wait", "--timeout", msText(timeout)};
    for (std::string& arg : queryArgs(query)) args.push_back(std::move(arg));
    // The robot keeps the timeout itself; the extra minute lets it report that with exit code 2
    // before it would be killed. A wait of 5 s is cut off only after 65 s.
    Result result = run(args, timeout + Ms(60000));
    if (result.exitCode == 2) return std::nullopt;
    if (result.exitCode != 0) throw std::runtime_error("robot wait failed: " + result.err);
    std::vector<Window> found = parseWindows(result.out);
    if (found.empty()) throw std::runtime_error("robot wait printed no window");
    // When several windows match, the first one printed is taken.
    return found.front();
}

// The query keeps its default visibleOnly, so a hidden window does not end this wait; without a
// caption any caption matches.
std::optional<Window> Robot::waitForWindow(const std::string& className, const std::optional<std::string>& caption,
                                           Ms timeout) const {
    WindowQuery query;
    query.className = className;
    query.caption = caption;
    return waitForWindow(query, timeout);
}

// Same scheme as waitForWindow: exit code 2 is the timeout, any other but 0 an error.
bool Robot::waitGone(Hwnd hwnd, Ms timeout) const {
    Result result = run({"wait-gone", "--hwnd", handleText(hwnd), "--timeout", msText(timeout)}, timeout + Ms(60000));
    if (result.exitCode == 2) return false;
    if (result.exitCode != 0) throw std::runtime_error("robot wait-gone failed: " + result.err);
    return true;
}

Window Robot::dump(Hwnd hwnd) const {
    std::vector<Window> roots = parseWindows(runChecked({"dump", "--hwnd", handleText(hwnd)}));
    if (roots.size() != 1) throw std::runtime_error("robot dump printed no single window");
    return std::move(roots.front());
}

// Parses one dump twice, for the window tree and for the msgbox line, so both describe the same
// look at the box.
MessageBoxInfo Robot::messageBox(Hwnd hwnd) const {
    std::string output = runChecked({"dump", "--hwnd", handleText(hwnd)});
    MessageBoxInfo box;
    std::vector<Window> roots = parseWindows(output);
    if (roots.size() != 1) throw std::runtime_error("robot dump printed no single window");
    box.window = std::move(roots.front());
    bool found = false;
    for (const Record& record : parseRecords(output)) {
        if (record.kind != "msgbox") continue;
        box.text = record.text("text");
        box.icon = record.raw("icon");
        found = true;
    }
    // Without a msgbox line there is no message or icon to report, so the call fails instead of
    // returning empty ones.
    if (!found) throw std::runtime_error("window " + handleText(hwnd) + " is not a message box (#32770)");
    box.caption = box.window.text;
    // A std::function, because a lambda can call itself only through a name it captures. Hidden
    // buttons are left out but their children are still visited; the texts come in tree order.
    std::function<void(const Window&)> collect = [&](const Window& w) {
        for (const Window& child : w.children) {
            if (child.className == "Button" && child.visible) box.buttons.push_back(child.text);
            collect(child);
        }
    };
    collect(box.window);
    return box;
}

void Robot::clickButton(Hwnd dialog, const std::string& text) const {
    runChecked({"click", "--hwnd", handleText(dialog), "--text", escapeBytes(text)});
}

void Robot::clickButtonId(Hwnd dialog, int id, bool viaCommand) const {
    std::vector<std::string> args = {"click", "--hwnd", handleText(dialog), "--id", std::to_string(id)};
    if (viaCommand) args.push_back("--command");
    runChecked(args);
}

// The message is only posted, so the window may still be there on return; waitGone tells when it
// has left.
void Robot::close(Hwnd hwnd) const { runChecked({"close", "--hwnd", handleText(hwnd)}); }

void Robot::systemClose(Hwnd hwnd) const { runChecked({"sysclose", "--hwnd", handleText(hwnd)}); }

Answers Robot::ping(Hwnd hwnd, const std::string& until, Ms every, Ms length) const {
    const std::vector<std::string> args = {"ping",    "--hwnd", handleText(hwnd),
                                           "--until", escapeBytes(until),
                                           "--every", msText(every),
                                           "--for",   msText(length)};
    // A robot of its own, not the seat's: the seat's answers one command at a
    // time, and the test goes on looking at the window meanwhile.
    std::vector<std::string> argv = {"wine", exe_};
    argv.insert(argv.end(), args.begin(), args.end());
    // The margin of 30 s leaves time for Wine to start and for a last question that goes
    // unanswered, on top of the length asked for.
    const Result result = runProgram(argv, length + Ms(30000), seatEnvironment(seat_));
    if (result.exitCode != 0)
        throw std::runtime_error("robot ping failed (exit " + std::to_string(result.exitCode) + "): " + result.err);
    for (const Record& record : parseRecords(result.out)) {
        if (record.kind != "ping") continue;
        Answers answers;
        answers.answered = record.number("answered");
        answers.unanswered = record.number("unanswered");
        answers.slowest = Ms(record.number("slowest"));
        answers.slowestAt = Ms(record.number("slowest_at"));
        answers.ended = record.raw("ended");
        return answers;
    }
    throw std::runtime_error("robot ping printed nothing");
}

Screen Robot::screen() const {
    for (const Record& record : parseRecords(runChecked({"screen"}))) {
        if (record.kind != "screen") continue;
        Screen screen;
        screen.width = static_cast<int>(record.number("w"));
        screen.height = static_cast<int>(record.number("h"));
        screen.workArea = Rect{static_cast<int>(record.number("workx")), static_cast<int>(record.number("worky")),
                               static_cast<int>(record.number("workw")), static_cast<int>(record.number("workh"))};
        return screen;
    }
    throw std::runtime_error("robot screen printed nothing");
}

Image Robot::capture(Hwnd hwnd, bool wholeWindow) const {
    // The robot writes the picture into this file, which has to exist until readBmp has its bytes.
    TempFile file(".bmp");
    // Drive Z: is the Unix root in every Wine prefix.
    std::vector<std::string> args = {"capture", "--hwnd", handleText(hwnd), "--out", "Z:" + file.path()};
    if (wholeWindow) args.push_back("--window");
    runChecked(args);
    return readBmp(file.read());
}

std::string Robot::screenshot(const std::string& label) const {
    std::string name = "screen";
    // Null when no test is running, for instance in a suite's set-up; the name is then "screen".
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        name = std::string(info->test_suite_name()) + "." + info->name();
    if (!label.empty()) name += "-" + label;
    // Only the name is cleaned; the folder's slashes must stay.
    std::string path = testOutputDir() + "/" + fileLabel(name) + ".png";
    Result result = runProgram({"import", "-window", "root", path}, Ms(60000));
    if (result.exitCode != 0) throw std::runtime_error("import failed: " + result.err);
    return path;
}

}  // namespace orv::test
