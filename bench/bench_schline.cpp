// The result lines of a search-all on their way to the information window:
// 30,000 "@SCHLINE@" messages of 100 bytes each written by SendSchLine
// through the kept handle into the slot of the stand-in information window
// (a second process beside this one, which reads and logs each).
//   bench_schline
// Prints "phase send <seconds>" (the editor's writes, best of three),
// "phase rawwrite <seconds>" (the same 30,000 messages made beforehand and
// only written, best of three: what the platform's writes cost alone),
// "phase delivered <seconds>" (until the stand-in has logged every message
// of the last round) and "bytes <n>" (bytes of one round). bench_schline.sh
// sets send beside dd moving the same bytes through a pipe in the same run.
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "messaging.h"
#include "shell.h"
#include "bench_clock.h"

namespace {

const int kMessages = 30000;
const int kMessageBytes = 100;  // with the NUL
const int kRounds = 3;

std::string ProgramFolder()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, path, sizeof(path));
    std::string s(path, n);
    return s.substr(0, s.rfind('\\') + 1);
}

// The line text of result i, long enough for a message of 100 bytes.
std::string LineText(int i)
{
    char head[64];
    int n = _snprintf(head, sizeof(head), "%s %.4x%.8x%.4x (%d): ", QN_KW_SCHLINE, 1, 1, 3, i);
    int text = kMessageBytes - n - 3;  // CR LF and NUL follow
    std::string s;
    while ((int)s.size() < text)
        s += "abc検索def ";
    s.resize(text);
    return s;
}

LONGLONG FileSize(const std::string &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return ((LONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

}  // namespace

int main(void)
{
    HandRecordsToLibrary();
    AppData.projectNo = (WORD)(950 + GetCurrentProcessId() % 40);
    char temp[MAX_PATH];
    GetTempPathA(sizeof(temp), temp);
    std::string log = std::string(temp) + "qn_bench_schline_" + std::to_string(GetCurrentProcessId()) + ".log";
    DeleteFileA(log.c_str());
    SetEnvironmentVariableA("QN_SIDECAR_LOG", log.c_str());
    std::string cmd = "\"" + ProgramFolder() + "Sidecar.exe\" 0 0 0 0 0 0 /MI " + std::to_string(AppData.projectNo) +
                      " \"x\"";
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(NULL, &cmd[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi) ||
        !WaitInfoWinMailslot(QN_INFOWIN_WAIT_MS)) {
        fprintf(stderr, "the stand-in information window did not come\n");
        return 1;
    }
    std::vector<std::string> texts;
    for (int i = 1; i <= kMessages; i++)
        texts.push_back(LineText(i));
    double best = 1e9, delivered = 0;
    LONGLONG logged = FileSize(log);
    for (int round = 0; round < kRounds; round++) {
        double start = Now();
        for (int i = 0; i < kMessages; i++) {
            if (!SendSchLine(NULL, (DWORD)i + 1, texts[i].c_str(), (int)texts[i].size(), 1, 1, 3)) {
                fprintf(stderr, "a write failed\n");
                return 1;
            }
        }
        double sent = Now() - start;
        best = sent < best ? sent : best;
        // Each message is logged without its NUL, its CR LF as four
        // characters, and a newline.
        logged += (LONGLONG)kMessages * (kMessageBytes - 1 + 2 + 1);
        while (FileSize(log) < logged && Now() - start < 120)
            Sleep(5);
        delivered = Now() - start;
    }
    std::vector<std::string> made;
    for (int i = 0; i < kMessages; i++) {
        char head[64];
        _snprintf(head, sizeof(head), "%s %.4x%.8x%.4x (%d): ", QN_KW_SCHLINE, 1, 1, 3, i + 1);
        made.push_back(std::string(head) + texts[i] + "\r\n" + std::string(1, '\0'));
    }
    double raw = 1e9;
    for (int round = 0; round < kRounds; round++) {
        double start = Now();
        for (const auto &m : made)
            WriteMailslot(ProcessData.hInfoMailslot, m.data(), (int)m.size());
        double took = Now() - start;
        raw = took < raw ? took : raw;
        logged += (LONGLONG)kMessages * (kMessageBytes - 1 + 2 + 1);
    }
    for (double start = Now(); FileSize(log) < logged && Now() - start < 120;)
        Sleep(5);
    printf("phase send %.4f\nphase rawwrite %.4f\nphase delivered %.4f\nbytes %d\n", best, raw, delivered,
           kMessages * kMessageBytes);
    static const char kQuit[] = "@STANDIN-QUIT@";
    WriteInfoWinMailslot(kQuit, sizeof(kQuit));
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    DeleteFileA(log.c_str());
    return 0;
}
