#include "captured_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

CapturedRun RunCaptured(const std::string &command, const std::string &folder)
{
    const std::string out = folder + "/stdout";
    const std::string err = folder + "/stderr";
    const std::string line = command + " >'" + out + "' 2>'" + err + "' </dev/null";
    const int raw = std::system(line.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, FileText(out), FileText(err)};
}

std::string FileText(const std::string &path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
