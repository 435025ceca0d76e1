#include "base/option_parser.h"

#include <cstdio>

namespace cli {

void prepare(CLI::App& app) {
    // An option given twice: the last one counts, as before the parser was shared.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_help_flag("-h,--help");
    app.add_flag("--version");  // answered by the program: help and version print the program's own texts
    // Unknown options are kept, so that they can be named as the user wrote them.
    app.allow_extras();
}

Parsed parseOptions(CLI::App& app, int argc, const char* const* argv) {
    Parsed parsed;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        parsed.request = Parsed::Request::Help;
        return parsed;
    } catch (const CLI::ArgumentMismatch& e) {
        // "--threads: 1 required TEXT missing": the option is named before the colon.
        const std::string what = e.what();
        parsed.request = Parsed::Request::Misused;
        parsed.problem = what.substr(0, what.find(':')) + " needs a value";
        return parsed;
    } catch (const CLI::ParseError& e) {
        parsed.request = Parsed::Request::Misused;
        parsed.problem = e.what();
        return parsed;
    }
    if (app.count("--version") > 0) {
        parsed.request = Parsed::Request::Version;
        return parsed;
    }
    for (const std::string& extra : app.remaining()) {
        if (extra == "--") continue;
        parsed.request = Parsed::Request::Misused;
        parsed.problem = "unknown option " + extra;
        return parsed;
    }
    return parsed;
}

std::string versionLine(const char* program) { return std::string(program) + " " + LUMIVAR_VERSION; }

int usageError(const char* program, const std::string& problem, const char* usageText) {
    std::fprintf(stderr, "%s: %s\n%s", program, problem.c_str(), usageText);
    return kUsageStatus;
}

bool answered(const Parsed& parsed, const char* program, const char* usageText, int& status) {
    switch (parsed.request) {
        case Parsed::Request::Run: return false;
        case Parsed::Request::Help: std::fputs(usageText, stdout); break;
        case Parsed::Request::Version: std::printf("%s\n", versionLine(program).c_str()); break;
        case Parsed::Request::Misused: status = usageError(program, parsed.problem, usageText); return true;
    }
    status = 0;
    return true;
}

}  // namespace cli
