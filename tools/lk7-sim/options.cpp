/*
 * Turns the simulator's command line into SimOptions; only long options are accepted. Each numeric
 * value is checked for range with toInt, and each defect kind against a fixed set. Any error
 * prints a message and Usage to stderr and returns an empty optional; --help prints Usage to
 * stdout and exits with status 0. Options are applied in order, so for fields that two options
 * share the later one wins: --pace then --rate, or --stall-after then --hang-up-after.
 */
#include "options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <set>

namespace {

// Printed to stdout for --help and after the message of every parse error.
const char *const Usage =
    "usage: lk7-sim [options]\n"
    "Opens a pseudo-terminal, prints its device path on the first line of stdout and answers\n"
    "the instrument's wire protocol on it until terminated. It ends with the process that\n"
    "started it, unless --stay is given: to serve from the background of a script,\n"
    "  lk7-sim --stay > sim.txt &   (the path is the first line of sim.txt; kill it when done)\n"
    "  --records N           memory image of N generated records (default 3; 492 fill\n"
    "                        the largest data frame)\n"
    "  --seed S              seed of the generated records (default 1)\n"
    "  --image FILE          serve the bytes of FILE as the memory image\n"
    "  --dump FILE           write the memory image to FILE and exit\n"
    "  --type-code N         device type code in the identification frame (default 80)\n"
    "  --version A,B,...,H   the eight software version values (default 2,0,0,10,0,0,0,1)\n"
    "  --ident-count N       record count in the identification frame (default: the image's)\n"
    "  --silent              never answer\n"
    "  --restart-ident K     break off the first K identification answers with Z\n"
    "  --restart-data K      break off the first K data frames with Z\n"
    "  --chunk N             write at most N bytes at a time\n"
    "  --gap MS              pause MS milliseconds after each write\n"
    "  --pace                send at 115200 baud, 8N1 (11520 characters a second)\n"
    "  --rate CPS            send at CPS characters a second\n"
    "  --malformed KIND      defect of the data frame: odd, empty, no-start, bad-char,\n"
    "                        oversize, zero-count, count-exceeds\n"
    "  --ident-malformed KIND  defect of the identification frame: odd, empty, no-start,\n"
    "                        bad-char\n"
    "  --stall-after N       send only the first N characters of the data frame, then\n"
    "                        stay silent\n"
    "  --hang-up-after N     send only the first N characters of the data frame, then\n"
    "                        close the pseudo-terminal and exit (an unplugged adapter)\n"
    "  --verbose             log the requests on stderr\n"
    "  --stay                keep serving when the starting process or its terminal ends\n";

// Parses base-10 text into value and accepts it only within min..max. errno is cleared first
// because strtol sets it only on overflow. An empty string fails (end == text), as does text with
// trailing characters, such as "12x". Leading blanks and a sign are accepted, so " +5" reads as 5.
bool toInt(const char *text, long min, long max, long &value)
{
    char *end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && value >= min && value <= max;
}

// Accepts exactly eight comma-separated values from 0 to 255. The first seven fields must end in a
// comma and the eighth must not. "1,2" fails at the second field, which has no comma; a ninth
// value fails at the eighth field, which still has one. An empty field fails in toInt.
bool parseVersion(const char *text, std::array<int, 8> &version)
{
    std::string rest(text);
    for (int i = 0; i < 8; ++i) {
        const size_t comma = rest.find(',');
        if ((comma == std::string::npos) != (i == 7))
            return false;
        long v = 0;
        if (!toInt(rest.substr(0, comma).c_str(), 0, 255, v))
            return false;
        version[size_t(i)] = int(v);
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    }
    return true;
}

} // namespace

// Returns the parsed options, or nothing after an error has been printed.
std::optional<SimOptions> parseOptions(int argc, char **argv)
{
    // Codes start at 1000 so they can never equal a character returned by getopt_long. The
    // short-option string is empty, so an unknown option returns '?' and lands in default.
    enum
    {
        Records = 1000,
        Seed,
        Image,
        Dump,
        TypeCode,
        Version,
        IdentCount,
        Silent,
        RestartIdent,
        RestartData,
        Chunk,
        Gap,
        Pace,
        Rate,
        Malformed,
        IdentMalformed,
        StallAfter,
        HangUpAfter,
        Verbose,
        Stay,
        Help
    };
    static const option longOptions[] = {
        {"records", required_argument, nullptr, Records},
        {"seed", required_argument, nullptr, Seed},
        {"image", required_argument, nullptr, Image},
        {"dump", required_argument, nullptr, Dump},
        {"type-code", required_argument, nullptr, TypeCode},
        {"version", required_argument, nullptr, Version},
        {"ident-count", required_argument, nullptr, IdentCount},
        {"silent", no_argument, nullptr, Silent},
        {"restart-ident", required_argument, nullptr, RestartIdent},
        {"restart-data", required_argument, nullptr, RestartData},
        {"chunk", required_argument, nullptr, Chunk},
        {"gap", required_argument, nullptr, Gap},
        {"pace", no_argument, nullptr, Pace},
        {"rate", required_argument, nullptr, Rate},
        {"malformed", required_argument, nullptr, Malformed},
        {"ident-malformed", required_argument, nullptr, IdentMalformed},
        {"stall-after", required_argument, nullptr, StallAfter},
        {"hang-up-after", required_argument, nullptr, HangUpAfter},
        {"verbose", no_argument, nullptr, Verbose},
        {"stay", no_argument, nullptr, Stay},
        {"help", no_argument, nullptr, Help},
        {nullptr, 0, nullptr, 0},
    };
    // The defect kinds each option accepts; identification frames have fewer kinds than data
    // frames.
    static const std::set<std::string> dataDefects = {
        "odd", "empty", "no-start", "bad-char", "oversize", "zero-count", "count-exceeds"};
    static const std::set<std::string> identDefects = {"odd", "empty", "no-start", "bad-char"};

    SimOptions o;
    long v = 0;
    int c = 0;
    // Returning std::nullopt from the caller converts it to an empty std::optional<SimOptions>.
    auto bad = [](const char *what) {
        std::fprintf(stderr, "lk7-sim: %s\n%s", what, Usage);
        return std::nullopt;
    };
    while ((c = getopt_long(argc, argv, "", longOptions, nullptr)) != -1) {
        switch (c) {
        case Records:
            if (!toInt(optarg, 0, 65535, v))
                return bad("--records needs a number from 0 to 65535");
            o.records = int(v);
            break;
        case Seed:
            // The seed is limited to 0..0x7fffffff, the range a long holds on every platform.
            if (!toInt(optarg, 0, 0x7fffffffL, v))
                return bad("--seed needs a non-negative number");
            o.seed = std::uint64_t(v);
            break;
        case Image:
            o.imageFile = optarg;
            break;
        case Dump:
            o.dumpFile = optarg;
            break;
        case TypeCode:
            if (!toInt(optarg, 0, 255, v))
                return bad("--type-code needs a number from 0 to 255");
            o.typeCode = int(v);
            break;
        case Version:
            if (!parseVersion(optarg, o.version))
                return bad("--version needs eight numbers from 0 to 255, separated by commas");
            break;
        case IdentCount:
            if (!toInt(optarg, 0, 65535, v))
                return bad("--ident-count needs a number from 0 to 65535");
            o.identCount = int(v);
            break;
        case Silent:
            o.silent = true;
            break;
        case RestartIdent:
        case RestartData:
            if (!toInt(optarg, 0, 1000000, v))
                return bad("--restart-ident and --restart-data need a count");
            (c == RestartIdent ? o.restartIdent : o.restartData) = int(v);
            break;
        case Chunk:
            if (!toInt(optarg, 1, 1 << 20, v))
                return bad("--chunk needs a positive number");
            o.chunk = int(v);
            break;
        case Gap:
            if (!toInt(optarg, 0, 60000, v))
                return bad("--gap needs milliseconds from 0 to 60000");
            o.gapMs = int(v);
            break;
        case Pace:
            // 115200 baud at 8N1 takes 10 bits per character (start, 8 data, stop): 115200 / 10 =
            // 11520 characters a second.
            o.rate = 11520;
            break;
        case Rate:
            if (!toInt(optarg, 1, 10000000, v))
                return bad("--rate needs characters per second");
            o.rate = double(v);
            break;
        case Malformed:
            if (!dataDefects.count(optarg))
                return bad("unknown --malformed kind");
            o.malformed = optarg;
            break;
        case IdentMalformed:
            if (!identDefects.count(optarg))
                return bad("unknown --ident-malformed kind");
            o.identMalformed = optarg;
            break;
        case StallAfter:
        case HangUpAfter:
            if (!toInt(optarg, 0, 1 << 20, v))
                return bad("--stall-after and --hang-up-after need a character count");
            // Both options share dataCut; hangUp decides whether the simulator closes after the
            // cut or stays silent, and the later option wins.
            o.dataCut = int(v);
            o.hangUp = c == HangUpAfter;
            break;
        case Verbose:
            o.verbose = true;
            break;
        case Stay:
            o.stay = true;
            break;
        case Help:
            std::fputs(Usage, stdout);
            // Exits directly, so nothing after it runs and no options are returned.
            std::exit(0);
        default:
            return bad("unknown option");
        }
    }
    // After getopt_long, optind points at the first argument that is not an option; any such
    // argument is an error.
    if (optind < argc)
        return bad("unexpected argument");
    return o;
}
