/*
 * Runs the `devices` and `revoke` commands on a history's devices file. Both share one option
 * parser that reads flag/value pairs. The file is opened with a passphrase and then either listed
 * as tab-separated rows or changed by erasing one device inside `PeerStateFile::update`. Exit
 * codes are 2 for a refused command line, 1 for a failure or an unknown device, and 0 otherwise.
 * Any `std::exception` thrown while the file is open becomes a one-line message on standard error.
 */
#include "DevicesCommand.h"

#include "PassphraseInput.h"
#include "PeerStateFile.h"
#include "TerminalText.h"

#include <QDateTime>
#include <iostream>
#include <optional>

namespace pellmora::peer {

namespace {

constexpr const char* usage =
    "usage: desktop-peer devices --history FILE [--passphrase-file FILE]\n"
    "       desktop-peer revoke DEVICE --history FILE [--passphrase-file FILE]\n"
    "Lists the devices paired with the history in FILE, or forgets one (named by its id, or\n"
    "by its name when no other device has it). Works while `desktop-peer serve` runs. The\n"
    "passphrase is the first line of --passphrase-file or of standard input.\n";

struct DeviceOptions {
    std::string historyPath;
    std::optional<std::string> passphrasePath;
};

std::optional<DeviceOptions> parseOptions(const std::vector<std::string>& arguments) {
    DeviceOptions options;
    // Options come only as flag/value pairs, so an odd count means a flag without its value:
    // `--history` alone (size 1) is refused here rather than read past the end.
    if (arguments.size() % 2 != 0) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        if (arguments[i] == "--history") {
            // A flag given twice keeps its last value.
            options.historyPath = arguments[i + 1];
        } else if (arguments[i] == "--passphrase-file") {
            options.passphrasePath = arguments[i + 1];
        } else {
            return std::nullopt;
        }
    }
    // `--history` is required, and `--history ""` is refused the same as leaving it out.
    if (options.historyPath.empty()) {
        return std::nullopt;
    }
    return options;
}

PeerStateFile openDevices(const DeviceOptions& options) {
    // The passphrase comes from `withPassphrase`, which is handed the optional passphrase file;
    // the lambda opens the state file with it and returns it.
    return withPassphrase(options.passphrasePath, [&](const std::string& passphrase) {
        return PeerStateFile::open(options.historyPath, passphrase);
    });
}

// No timestamp prints "never"; otherwise milliseconds since the epoch are shown in local time to
// the minute.
std::string timeText(std::optional<std::int64_t> milliseconds) {
    if (!milliseconds) {
        return "never";
    }
    return QDateTime::fromMSecsSinceEpoch(*milliseconds)
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm"))
        .toStdString();
}

// The id of the device `wanted` names: its id, or its name when that is unique.
std::optional<std::string> findDevice(const PeerState& state, const std::string& wanted) {
    // An exact id match wins before any name is compared, so a device whose name equals another
    // device's id cannot hide that id.
    if (state.devices.contains(wanted)) {
        return wanted;
    }
    std::optional<std::string> found;
    for (const auto& [id, device] : state.devices) {
        if (device.name == wanted) {
            // A second device with the same name makes the name ambiguous: with two devices named
            // "Phone", wanted = "Phone" finds nothing.
            if (found) {
                return std::nullopt;
            }
            found = id;
        }
    }
    return found;
}

// Turns any `std::exception` from `action` into a message and exit code 1; exceptions of other
// types pass through.
template <class Action> int reportingErrors(Action action) {
    try {
        return action();
    } catch (const std::exception& error) {
        std::cerr << "desktop-peer: " << error.what() << '\n';
        return 1;
    }
}

} // namespace

const char* devicesUsage() {
    return usage;
}

int runDevicesCommand(const std::vector<std::string>& arguments) {
    const std::optional<DeviceOptions> options = parseOptions(arguments);
    if (!options) {
        std::cerr << usage;
        return 2;
    }
    return reportingErrors([&] {
        PeerStateFile file = openDevices(*options);
        const PeerState& state = file.state();
        if (state.devices.empty()) {
            std::cout << "No devices are paired." << std::endl;
            return 0;
        }
        std::cout << "id\tname\tpaired\tlast sync" << '\n';
        // Names go through `printable` before reaching the terminal; ids are written as they are.
        for (const auto& [id, device] : state.devices) {
            std::cout << id << '\t' << printable(device.name) << '\t' << timeText(device.pairedAt)
                      << '\t' << timeText(device.lastSync) << '\n';
        }
        std::cout << std::flush;
        return 0;
    });
}

int runRevokeCommand(const std::vector<std::string>& arguments) {
    // The first argument is the device, and only the rest are options. The empty check keeps
    // `arguments[0]` below from being read on an empty command line.
    const std::optional<DeviceOptions> options =
        arguments.empty()
            ? std::nullopt
            : parseOptions(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    if (!options) {
        std::cerr << usage;
        return 2;
    }
    const std::string& wanted = arguments[0];
    return reportingErrors([&] {
        PeerStateFile file = openDevices(*options);
        std::optional<std::string> revoked;
        std::string name;
        // The lookup and the erase both happen inside the update callback, on the state it hands
        // over, so the id found is the one erased.
        file.update([&](PeerState& state) {
            revoked = findDevice(state, wanted);
            if (revoked) {
                // The name is copied before the erase, while the entry still exists, so it can be
                // reported afterwards.
                name = state.devices.at(*revoked).name;
                state.devices.erase(*revoked);
            }
        });
        // An unknown or ambiguous device ends with exit code 1 after the update has run with no
        // change made.
        if (!revoked) {
            std::cerr << "desktop-peer: no single paired device is named \"" << printable(wanted)
                      << "\".\n";
            return 1;
        }
        std::cout << "Revoked " << printable(name) << " (" << *revoked << ")." << std::endl;
        return 0;
    });
}

} // namespace pellmora::peer
