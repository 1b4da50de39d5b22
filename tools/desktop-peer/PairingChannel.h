#pragma once

#include <boost/json/object.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <sys/un.h>

// The channel between `desktop-peer serve` and `desktop-peer pair`: a Unix socket in the
// user's runtime folder, one per history, that only the user who runs the peer may use.
// Each connection asks for one pairing. The messages are lines of compact JSON:
//   serve to pair   {"code":TEXT}                the one-time code, once the connection is let in
//                   {"device":NAME}              a device used the code: approve it?
//                   {"ended":HOW,"device":NAME}  how the pairing ended; the channel then closes
//   pair to serve   {"approve":true|false}
// Closing the connection withdraws the offer. No code ever travels anywhere else.
namespace pellmora::peer::pairing {

// How an ended pairing is named on the channel.
inline constexpr std::string_view paired = "paired";
inline constexpr std::string_view refused = "refused";
inline constexpr std::string_view expired = "expired";
inline constexpr std::string_view replaced = "replaced";
inline constexpr std::string_view withdrawn = "withdrawn";
inline constexpr std::string_view deviceLeft = "device-left";
inline constexpr std::string_view notKept = "not-kept";

// The longest line either end accepts.
inline constexpr std::size_t lineLimit = 4096;

// "$XDG_RUNTIME_DIR/pellmora-desktop-peer": private to the user, and the one folder of the
// runtime folder the user service may write. Throws std::runtime_error with a sentence when
// XDG_RUNTIME_DIR is not set.
std::string socketFolder();

// The socket of the peer that serves `historyPath`, named after a digest of the history's
// absolute path, so that peers of different histories run side by side and every command
// given the same history finds the same socket. Throws std::runtime_error with a sentence.
std::string socketPath(const std::string& historyPath);

// The address of the socket at `path`, which must fit (socketPath checks that its own do).
sockaddr_un addressOf(const std::string& path);

// A stream socket connected to the socket at `path`, or -1 with errno saying why.
int connectTo(const std::string& path);

// One message as a line, its line feed included.
std::string line(const boost::json::object& message);
// The message of one line (without its line feed), or nothing when it is not a JSON object.
std::optional<boost::json::object> readLine(std::string_view text);

} // namespace pellmora::peer::pairing
