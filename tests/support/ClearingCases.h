#pragma once

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>

namespace pellmora::testing {

// The two moments a copied secret leaves the clipboard, for tables of clipboard cases.
enum class Clearing { afterThirtySeconds, atLock };

inline void PrintTo(Clearing clearing, std::ostream* out) {
    *out << (clearing == Clearing::atLock ? "AtLock" : "After30Seconds");
}

// Names a row of `Combine(cases, clearings)` after both of its printed values.
struct CaseAndClearingName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<std::tuple<Case, Clearing>>& info) const {
        return ::testing::PrintToString(std::get<0>(info.param)) +
               ::testing::PrintToString(std::get<1>(info.param));
    }
};

} // namespace pellmora::testing
