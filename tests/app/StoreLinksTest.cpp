/*
 * Checks the translation of app store addresses into web addresses as a table of input and
 * expected output.
 */
#include <gtest/gtest.h>

#include "app/StoreLinks.h"

TEST(StoreLinks, StoreAddressesOpenTheirWebPagesOthersStay) {
    // The details and search forms keep their query, while the last store search turns s= into k=.
    // A web address and a store address with nothing after its scheme come back unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"market://details?id=com.stackchomp.burger",
         "https://play.google.com/store/apps/details?id=com.stackchomp.burger"},
        {"market://search?q=pub:Brackel", "https://play.google.com/store/search?q=pub:Brackel"},
        {"amzn://apps/android?p=com.x", "https://www.amazon.com/gp/mas/dl/android?p=com.x"},
        {"amzn://apps/android?s=Brackel", "https://www.amazon.com/s?i=mobile-apps&k=Brackel"},
        {"https://brackel.example/privacy", "https://brackel.example/privacy"},
        {"market://", "market://"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(DesktopAddressFor(in), out) << in;
    }
}
