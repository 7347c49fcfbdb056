// supporttools.h - the outside programs the kit leans on: an mp3 decoder
// ("madplay"), an ogg encoder ("oggenc" or "oggenc2"), an unpacker ("unzip"),
// two downloaders ("wget", "curl") and the script compiler ("vltalk")
//
// A tool is looked for beside the program, then in its "support" folder,
// then on PATH; a missing one can be offered for download from the build's
// download location. Tools run with a waiting box that Esc cancels; each
// argument reaches the tool as it is, never through a shell.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/processes.h"

// Runs the program with the arguments and waits, looking every 400 ms and
// showing the waiting box meanwhile. "" when it ended with code 0; "Could not
// run " + program, "User cancelled." (Esc: it is stopped and reaped) or its
// file name + " reported failure.".
std::string run_tool_with_progress(const std::string& program, const std::vector<std::string>& arguments);

// exedir + "/support" when that folder exists, else "".
std::string support_folder();
// The path of the program name: beside the program, in the support folder or
// on PATH. Else, with offer_download and a download location set, the user is
// asked whether to fetch it, and the path of the fetched program; else "".
std::string find_support_program(const std::string& name, bool offer_download);
// Each looked up once per run (the decoder and "oggenc" with the download
// offer), then the same answer again.
std::string find_mp3_decoder();
std::string find_ogg_encoder();
int can_encode_ogg();          // -1 when there is an ogg encoder, else 0
int can_convert_mp3_to_ogg();  // -1 when there are both tools, else 0
// Forgets the cached tool paths, so that the next call looks again.
void reset_support_tools();

// Fetches url into folder, named name ("": the url's own file name), with
// wget, else curl. -1 when one of them succeeded; else 0 after a notice.
int download_file(const std::string& url, const std::string& folder, const std::string& name);

enum class SupportTool { kMp3Decoder, kOggEncoder, kScriptCompiler };
// What the user is told when the tool is missing.
std::string missing_tool_message(SupportTool tool);

// "" on success, else the error; a failed run deletes its output file.
std::string mp3_to_wav(const std::string& mp3, const std::string& wav);
std::string wav_to_ogg(const std::string& wav, const std::string& ogg, int32_t quality);
// Through a temporary wav in tmpdir, which is deleted afterwards.
std::string convert_mp3_to_ogg(const std::string& mp3, const std::string& ogg, int32_t quality);

// Where missing tools come from. They are fetched only from the location
// and used only when their SHA-256 digest is the one listed for them.
struct SupportDownloadSettings {
    std::string location;   // file names are appended to it; "": nothing is offered
    std::string site_name;  // how the offer names the site
    std::string checksums;  // "file=digest" pairs separated by blanks
};
// The build's settings, or the ones put in by set_support_download_settings.
const SupportDownloadSettings& support_download_settings();
// Tests put in their own; null restores the build's.
void set_support_download_settings(const SupportDownloadSettings* settings);

// What run_tool_with_progress does between two looks at the running tool:
// by default the frame timing's dowait, ending the 400 ms pass. Tests put in
// their own; null restores the default.
using ToolPassWait = void (*)(ProcessHandle tool);
void set_tool_pass_wait(ToolPassWait wait);
