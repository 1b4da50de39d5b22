/*
 * Checks that SyncAddress::isLocal accepts only dotted IPv4 text in the private, loopback and
 * link-local ranges, and refuses near misses such as leading zeros, missing or extra parts, signs,
 * spaces, hostnames, IPv6 and the empty string.
 */
#include "sync/SyncAddress.h"

#include <gtest/gtest.h>

using namespace pellmora;

namespace {

TEST(SyncAddress, OnlyPrivateLoopbackAndLinkLocalIPv4IsLocal) {
    for (const char* host : {"10.0.0.1", "127.0.0.1", "192.168.1.20", "172.16.0.1",
                             "172.31.255.255", "169.254.3.4", "10.255.255.255", "127.0.0.0"}) {
        EXPECT_TRUE(SyncAddress::isLocal(host)) << host;
    }
    for (const char* host :
         {"172.15.0.1",  "172.32.0.1", "192.169.0.1", "8.8.8.8",   "10.0.0.256", "010.0.0.1",
          "10.0.0",      "10.0.0.1.",  ".10.0.0.1",   "10..0.1",   "10.0.0.1.5", "localhost",
          "::1",         "+10.0.0.1",  "10.0.0.-1",   " 10.0.0.1", "10.0.0.1 ",  "",
          "169.253.1.1", "1e1.0.0.1",  "10.0.0.0001"}) {
        EXPECT_FALSE(SyncAddress::isLocal(host)) << host;
    }
}

} // namespace
