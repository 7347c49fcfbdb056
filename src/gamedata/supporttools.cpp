// supporttools.cpp - the download location, site name and checksums come
// from the build (see this folder's CMakeLists.txt)
#include "gamedata/supporttools.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "foundation/debuglog.h"
#include "foundation/gamestate.h"
#include "foundation/messagescreens.h"
#include "foundation/paths.h"
#include "foundation/randomgen.h"
#include "foundation/sha256.h"
#include "presentation/frametiming.h"
#include "presentation/gfxbackend.h"
#include "presentation/graphicscore.h"
#include "presentation/keyboard.h"
#include "presentation/presentationhooks.h"
#include "presentation/textprint.h"
#include "presentation/videopages.h"
#include "ui/boxes.h"
#include "ui/dialogs.h"
#include "ui/messageboxes.h"

#ifndef TORVANEL_SUPPORT_DOWNLOAD_URL
#define TORVANEL_SUPPORT_DOWNLOAD_URL ""
#endif
#ifndef TORVANEL_SUPPORT_SITE_NAME
#define TORVANEL_SUPPORT_SITE_NAME "the TORVANEL website"
#endif
#ifndef TORVANEL_SUPPORT_CHECKSUMS
#define TORVANEL_SUPPORT_CHECKSUMS ""
#endif

namespace {

constexpr int kPassMs = 400;
// The count runs modulo this, so a box shows 0, 1, 2, 3, 4 and then 0 dots again.
constexpr int kDotSteps = 5;  // 0 to 4 dots
constexpr int kBoxStyle = 3;  // as centerbox counts styles
constexpr int kUiMenuText = 1;
constexpr char kSupportFolderName[] = "support";
constexpr char kUnzip[] = "unzip";

const SupportDownloadSettings build_settings = {TORVANEL_SUPPORT_DOWNLOAD_URL, TORVANEL_SUPPORT_SITE_NAME,
                                                TORVANEL_SUPPORT_CHECKSUMS};
// Only the pointer is kept, so settings put in by a caller must outlive their use; while it is
// null, build_settings apply.
const SupportDownloadSettings* settings_override = nullptr;

ToolPassWait pass_wait = nullptr;

// The flags tell "not looked for yet" from "looked for and not found", which an empty path alone
// could not. Without them a missing tool would be searched for, and offered for download, at each
// call.
std::string mp3_decoder;
bool mp3_decoder_looked = false;
std::string ogg_encoder;
bool ogg_encoder_looked = false;

// A relative path that begins with "-" would be taken for an option.
std::string path_argument(const std::string& path) { return !path.empty() && path[0] == '-' ? "./" + path : path; }

void draw_waiting_box(const std::string& name, int dots) {
    // Tools may also run while nothing can be drawn; the wait then goes on without a box.
    if (!message_screens_can_draw()) return;
    centerbox(160, 100, 300, 36, kBoxStyle, vpage);
    print_outlined("Please wait, running " + name + std::string(size_t(dots), '.'), 15, 90, ui_colour(kUiText), vpage,
                   false);
    print_outlined("Press ESC to cancel", 15, 100, ui_colour(kUiMenuText), vpage, false);
    present_page(vpage);
}

// The first executable file called name in a folder of PATH.
std::string find_on_path(const std::string& name) {
    // The folders are tried in the order PATH lists them, and files without execute permission are
    // passed over.
    const char* path = std::getenv("PATH");
    if (!path) return "";
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;  // an empty entry would mean the current folder
        std::string candidate = join_path(folder, name);
        if (is_executable_file(candidate)) return candidate;
    }
    return "";
}

std::string expected_checksum(const std::string& file) {
    std::istringstream pairs(support_download_settings().checksums);
    std::string pair;
    while (pairs >> pair) {
        // The whole text before "=" must equal the file name, so an entry for "unzip" does not
        // serve "unzip.zip". Entries without "=" are skipped, and of two entries for one file the
        // first counts.
        size_t eq = pair.find('=');
        if (eq != std::string::npos && pair.compare(0, eq, file) == 0) {
            std::string digest = pair.substr(eq + 1);
            // keep_if_verified compares digests as exact text, so a listed "AB12" is turned into
            // "ab12" here.
            for (char& c : digest) c = char(std::tolower(static_cast<unsigned char>(c)));
            return digest;
        }
    }
    return "";
}

// Whether a fetched file is the one the build expects; one that is not (or
// that has no digest to be checked against) is deleted.
bool keep_if_verified(const std::string& path, const std::string& file) {
    const std::string expected = expected_checksum(file);
    // This case is tested first so that the log tells a missing digest from a wrong one; both end
    // in the removal below.
    if (expected.empty()) {
        debug("ERROR: no checksum is known for " + file + ", so the download is not used");
    } else if (sha256_file_hex(path) != expected) {
        debug("ERROR: " + file + " does not match its checksum, so the download is not used");
    } else {
        return true;
    }
    // The caller learns of the refusal by the file being gone, since it tests for existence
    // afterwards and does not read the result.
    remove_file(path);
    return false;
}

// Fetches the tool (the unpacker as a program, the others zipped) into the
// support folder, checks it and unpacks it.
std::string download_support_program(const std::string& name) {
    // The unpacker cannot come zipped, as there may be nothing yet to unpack it with; "oggenc" on
    // the other hand is fetched as "oggenc.zip".
    const std::string file = name == kUnzip ? name : name + ".zip";
    const std::string folder = join_path(exedir, kSupportFolderName);
    if (!folder_exists(folder)) makedir(folder);
    const std::string fetched = join_path(folder, file);
    download_file(support_download_settings().location + file, folder, "");
    // A file already lying there under this name is checked as well, even when the download itself
    // failed.
    if (file_exists(fetched)) keep_if_verified(fetched, file);
    // This second test covers both a failed download and a file that keep_if_verified has just
    // deleted.
    if (!file_exists(fetched)) {
        show_notice("Unable to download " + file);
        return "";
    }
    if (name == kUnzip) {
        make_executable(fetched);
        return fetched;
    }
    // The unpacker is only looked for, without an offer, so fetching one tool never leads to a
    // second download question.
    const std::string unzip = find_support_program(kUnzip, false);
    if (unzip.empty()) {
        show_notice("Can't find unzip tool");
        return "";
    }
    // Quiet, overwriting, the archive's folders dropped, names matched in any case.
    run_tool_with_progress(unzip, {"-qoCLj", path_argument(fetched), "-d", path_argument(folder)});
    // The unpacker's own error text is not used: what counts is whether the program now lies in
    // the support folder.
    const std::string program = join_path(folder, name);
    if (!file_exists(program)) {
        show_notice("Unable to unzip " + name + " from " + file);
        return "";
    }
    // An unpacked file need not carry execute permission, and without it the tool could not be
    // started.
    make_executable(program);
    return program;
}

}  // namespace

// Each pass sets the 400 ms timer, reads keys, logs output, tests for the end and for Esc, then
// draws and waits. The handle is released on both ways out of the loop, after a last look at the
// output.
std::string run_tool_with_progress(const std::string& program, const std::vector<std::string>& arguments) {
    ProcessHandle tool = open_process_args(program, arguments, ChildOutput::kDebugLog);
    // Nothing was started, so there is no handle to release.
    if (!tool) return "Could not run " + program;
    const std::string name = path_file_part(program);
    // Before the graphics run (or after they stop) there are no keys to read.
    const bool has_keys = current_backend() != nullptr;
    int exit_code = -1;  // stays so when the end could not be waited for
    for (int dots = 0;; dots = (dots + 1) % kDotSteps) {
        setwait(kPassMs);
        if (has_keys) refresh_keys(false);
        log_process_output(tool);
        // The end is tested before Esc, so a tool that has just finished is reported by its exit
        // code even when Esc is down in the same pass.
        if (!process_running(tool, &exit_code)) break;
        if (has_keys && keyval(kScEsc) > 1) {
            // The order matters: the tool is stopped first, then what it had written is logged,
            // and only then is the handle given up.
            kill_process(tool);
            log_process_output(tool);
            cleanup_process(&tool);
            // The keys are read once more so that the caller does not go on with the reading in
            // which Esc was found.
            refresh_keys(false);
            return "User cancelled.";
        }
        draw_waiting_box(name, dots);
        if (pass_wait)
            pass_wait(tool);
        else
            dowait();
    }
    // The tool may have written more between the last logging and its end; this must be collected
    // before the handle is released.
    log_process_output(tool);
    cleanup_process(&tool);
    // The initial -1 counts as failure too, so an unknown end is not taken for success.
    return exit_code == 0 ? "" : name + " reported failure.";
}

std::string support_folder() {
    const std::string folder = join_path(exedir, kSupportFolderName);
    return folder_exists(folder) ? folder : "";
}

// The search goes from the most specific place to the most general, so a copy beside the program
// wins over one on PATH. Only the PATH search demands execute permission; the two folders need
// just a file of that name.
std::string find_support_program(const std::string& name, bool offer_download) {
    const std::string beside = join_path(exedir, name);
    if (file_exists(beside)) return beside;
    const std::string support = support_folder();
    if (!support.empty() && file_exists(join_path(support, name))) return join_path(support, name);
    std::string on_path = find_on_path(name);
    if (!on_path.empty()) return on_path;
    const SupportDownloadSettings& settings = support_download_settings();
    // Without a location there is nowhere to fetch from, so the question is not asked at all.
    if (!offer_download || settings.location.empty()) return "";
    const std::string question =
        name + " was not found. Would you like to automatically download it from " + settings.site_name + "?";
    // Any answer other than 0, the value given to "Yes", leaves the tool missing.
    if (two_choice_dialog(question, "Yes", "No", 0, 1, "download_win_support_util") != 0) return "";
    return download_support_program(name);
}

std::string find_mp3_decoder() {
    if (!mp3_decoder_looked) {
        // A refused or failed download is remembered like a found path, so the user is not asked
        // again until reset_support_tools.
        mp3_decoder = find_support_program("madplay", true);
        mp3_decoder_looked = true;
    }
    return mp3_decoder;
}

std::string find_ogg_encoder() {
    if (!ogg_encoder_looked) {
        ogg_encoder = find_support_program("oggenc", true);
        // The second name is tried only when the first gave nothing, even after its download
        // offer, and without an offer of its own so that one question is enough.
        if (ogg_encoder.empty()) ogg_encoder = find_support_program("oggenc2", false);
        ogg_encoder_looked = true;
    }
    return ogg_encoder;
}

// The first call may open the download question, so this is more than a plain query. The -1 is a
// true value with all bits set.
int can_encode_ogg() { return find_ogg_encoder().empty() ? 0 : -1; }

// The encoder is looked for only when a decoder was found, so a missing decoder raises no question
// about the encoder.
int can_convert_mp3_to_ogg() { return !find_mp3_decoder().empty() && !find_ogg_encoder().empty() ? -1 : 0; }

// Paths and flags go together: a path cleared with its flag still set would read as "not found".
void reset_support_tools() {
    mp3_decoder.clear();
    mp3_decoder_looked = false;
    ogg_encoder.clear();
    ogg_encoder_looked = false;
}

int download_file(const std::string& url, const std::string& folder, const std::string& name) {
    // The downloaders are looked up without an offer: fetching one would need download_file itself
    // and call it again without end.
    const std::string wget = find_support_program("wget", false);
    if (!wget.empty()) {
        std::vector<std::string> arguments;
        // With -P wget picks the file name from the url, and -N skips a file that is not newer; -O
        // names the target itself.
        if (name.empty())
            arguments = {"-N", "-P", path_argument(folder)};
        else
            arguments = {"-O", path_argument(join_path(folder, name))};
        arguments.push_back(url);
        const std::string error = run_tool_with_progress(wget, arguments);
        if (error.empty()) return -1;
        // A failure here is only logged, because curl still gets its turn.
        debug("ERROR: wget download failed: " + error);
    }
    const std::string curl = find_support_program("curl", false);
    if (!curl.empty()) {
        // curl is always given a target: a url ending in "/oggenc.zip" with no name yields
        // "oggenc.zip" inside the folder.
        const std::string target = join_path(folder, name.empty() ? path_file_part(url) : name);
        // Without --fail an error page from the server would be saved as the file.
        const std::string error = run_tool_with_progress(curl, {"--fail", "-o", path_argument(target), url});
        if (error.empty()) return -1;
        debug("ERROR: curl download failed: " + error);
    }
    show_notice("Download failed (tried both wget and curl)");
    return 0;
}

std::string missing_tool_message(SupportTool tool) {
    std::string names;
    switch (tool) {
        case SupportTool::kMp3Decoder: names = "madplay"; break;
        case SupportTool::kOggEncoder: names = "oggenc and oggenc2"; break;
        case SupportTool::kScriptCompiler: names = "vltalk"; break;
    }
    std::string text = names;
    // The blank tells one name from two: "madplay" gets the singular wording, "oggenc and oggenc2"
    // the plural.
    text += names.find(' ') == std::string::npos ? " is missing." : " are both missing (only one required).";
    text += tool == SupportTool::kScriptCompiler ? " Check that it is in the same folder as vantor."
                                                 : " Check that it is in the support folder.";
    text += "\nYou are using a nightly build. Did you unzip the nightly on top of a full install of a stable "
            "release, as you are meant to?";
    // The hint concerns the audio tools alone, so the script compiler's message ends before it.
    if (names.find("oggenc") != std::string::npos || names.find("madplay") != std::string::npos)
        text += " Alternatively, download oggenc+madplay.zip from the nightly \"alternative backends\" folder.";
    return text;
}

std::string mp3_to_wav(const std::string& mp3, const std::string& wav) {
    // The input is tested before the decoder is looked for, so a wrong path does not bring up a
    // download question.
    if (!file_exists(mp3)) return "mp3 to wav conversion: " + mp3 + " does not exist";
    const std::string decoder = find_mp3_decoder();
    if (decoder.empty()) return "Can not read MP3 files: " + missing_tool_message(SupportTool::kMp3Decoder);
    // The output option and its target are one argument.
    const std::string error = run_tool_with_progress(decoder, {"-owave:" + wav, path_argument(mp3)});
    if (!error.empty()) {
        // A cancelled or failed run can leave a partial wav, which must not be taken for a
        // finished one.
        remove_file(wav);
        return error;
    }
    // Exit code 0 alone is not enough; the output has to exist as well.
    if (file_exists(wav)) return "";
    return "Could not find " + wav + ": " + decoder + " must have failed";
}

std::string wav_to_ogg(const std::string& wav, const std::string& ogg, int32_t quality) {
    if (!file_exists(wav)) return "wav to ogg conversion: " + wav + " does not exist";
    const std::string encoder = find_ogg_encoder();
    if (encoder.empty()) return "Can not convert to OGG: " + missing_tool_message(SupportTool::kOggEncoder);
    const std::string error =
        run_tool_with_progress(encoder, {"-q", std::to_string(quality), "-o", path_argument(ogg), path_argument(wav)});
    if (!error.empty()) {
        // As with the wav, a half-written ogg is not left behind.
        remove_file(ogg);
        return "wav to ogg conversion failed.";
    }
    if (file_exists(ogg)) return "";
    return "Could not find " + ogg + ": " + encoder + " must have failed";
}

std::string convert_mp3_to_ogg(const std::string& mp3, const std::string& ogg, int32_t quality) {
    // The number, 0 to 99999, makes it unlikely that two conversions share a file, as in
    // "temp.4711.wav".
    const std::string temp = tmpdir + "temp." + std::to_string(rand_below(100000)) + ".wav";
    std::string error = mp3_to_wav(mp3, temp);
    if (error.empty()) error = wav_to_ogg(temp, ogg, quality);
    // Reached on success and on failure alike, so no path leaves the wav in tmpdir.
    remove_file(temp);
    return error;
}

const SupportDownloadSettings& support_download_settings() {
    return settings_override ? *settings_override : build_settings;
}

// The object is not copied: it must stay alive until another pointer or null is set.
void set_support_download_settings(const SupportDownloadSettings* settings) { settings_override = settings; }

void set_tool_pass_wait(ToolPassWait wait) { pass_wait = wait; }
