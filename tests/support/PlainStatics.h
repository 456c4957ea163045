#pragma once

// The plain mutable statics under a folder of sources: a static member, a function-local
// static, a variable at namespace scope (the sources do not indent namespaces, so an
// unindented declaration is at namespace scope), `} name;` after a struct. Not counted:
// constants, the registered statics (engine/RunStatic.h), and the few that are no run's
// state and say so in their comment (`// process setting`, `// stateless`, and whatever
// else `markers` names). One line per static found, "file:line: text".
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

inline std::string PlainMutableStatics(const std::filesystem::path& root,
                                       std::vector<std::string> markers = {}) {
    namespace fs = std::filesystem;
    markers.push_back("// process setting");
    markers.push_back("// stateless");
    // A declaration: a type, a name (a member defined out of its class: `T Class::name`), an
    // optional array bound and initialiser, no parameter list (template arguments are
    // folded first, so `std::function<void()>` is a type).
    const std::string decl =
        R"(([A-Za-z_][\w:<>,\s\*&]*?)[\s\*&]+((?:\w+::)*\w+)\s*(\[[^\]]*\])?\s*(=.*|\{.*\})?;\s*(//.*)?$)";
    const std::regex atNamespace("^(?:(?:static|inline|thread_local)\\s+)*" + decl);
    const std::regex staticInside(
        "^\\s+(?:(?:inline|thread_local)\\s+)*static\\s+(?:(?:inline|thread_local)\\s+)*" + decl);
    const std::regex afterStruct(R"(^\}\s*\w+\s*;)");
    const std::regex constant(R"(\b(const|constexpr|constinit)\b)");
    const std::regex notAVariable(
        R"(^\s*(return|using|struct|class|enum|friend|template|typedef|namespace|extern|public|private|protected|case|default|goto|delete|throw|if|else|for|while|do|switch)\b)");
    const std::regex notAStatic(R"(\boperator\b|=\s*(default|delete)\s*;)");  // special members
    const std::regex templateArgs(R"(<[^<>;{}=]*>)");
    const std::regex registered(R"(\b(RunStatic|EngineStatic|RegistryStatic|GameStatic)\b)");
    std::string offenders;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(e.path());
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            std::string folded = line, before;
            do {
                before = folded;
                folded = std::regex_replace(folded, templateArgs, "<>");
            } while (folded != before);
            const std::string code = folded.substr(0, folded.find("//"));
            if (std::regex_search(code, constant) || std::regex_search(code, notAVariable) ||
                std::regex_search(code, notAStatic) || std::regex_search(line, registered))
                continue;
            bool said = false;
            for (const std::string& m : markers) said = said || line.find(m) != std::string::npos;
            if (said) continue;
            if (std::regex_match(folded, atNamespace) || std::regex_match(folded, staticInside) ||
                std::regex_search(folded, afterStruct))
                offenders += fs::relative(e.path(), root).generic_string() + ":" + std::to_string(n) + ": " +
                             line + "\n";
        }
    }
    return offenders;
}
