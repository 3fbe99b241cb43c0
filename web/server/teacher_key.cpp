#include "teacher_key.h"

#include "class_code.h"
#include "common/tool_files.h"

std::string NewTeacherKey(const std::string& classCode) {
    for (int tries = 0; tries < 8; ++tries) {
        std::string key = NewClassCode();
        if (key.empty()) return {};
        if (key != classCode) return key;
    }
    return {};
}

std::string WriteTeacherKeyFile(const std::string& path, const std::string& text) {
    // The temporary is made 0600 with O_EXCL: no one else ever sees it with the key in it.
    std::string error;
    return WriteFileAtomically(path, text, error, 0600) ? std::string() : error;
}
