// SPDX-License-Identifier: Apache-2.0
#include "captured_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

// Standard output and standard error go to the files "stdout" and "stderr" in `folder`, and each
// run overwrites them. The status is the exit code when the command exited normally, otherwise -1,
// for example after a signal.
CapturedRun RunCaptured(const std::string &command, const std::string &folder)
{
    const std::string out = folder + "/stdout";
    const std::string err = folder + "/stderr";
    const std::string line = command + " >'" + out + "' 2>'" + err + "' </dev/null";
    const int raw = std::system(line.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, FileText(out), FileText(err)};
}

std::string FakeSysfs(const std::string &root)
{
    // DOSCALLS_TESTING_DIR is joined to the surrounding literals at compile time; only root is
    // added when the program runs.
    return "LD_LIBRARY_PATH='" DOSCALLS_TESTING_DIR "' TARVIN_SYSFS_ROOT='" + root + "'";
}

std::string FileText(const std::string &path)
{
    // A file that cannot be opened yields an empty string.
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns the words of the first line whose first word equals `device`, and an empty vector when
// no line matches.
std::vector<std::string> ListRow(const std::string &table, const std::string &device)
{
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> columns;
        for (std::string word; words >> word;)
            columns.push_back(word);
        if (!columns.empty() && columns[0] == device)
            return columns;
    }
    return {};
}
