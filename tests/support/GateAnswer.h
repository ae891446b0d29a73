/*
 * Turns a number in words into an int by summing the words below a thousand in a group and moving
 * that group to the total at "thousand". For "four thousand two hundred and seven" the total
 * becomes 4000, the group goes 2, 200, 207, and the result is 4207.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace test_support {

// Reads the parental gate's "Type four thousand two hundred and seven" the way a grown-up does; -1 (and a
// test failure) for anything else.
inline int AnswerTo(const std::string& question) {
    static const std::map<std::string, int> words = {
        {"one", 1},      {"two", 2},        {"three", 3},     {"four", 4},      {"five", 5},
        {"six", 6},      {"seven", 7},      {"eight", 8},     {"nine", 9},      {"ten", 10},
        {"eleven", 11},  {"twelve", 12},    {"thirteen", 13}, {"fourteen", 14}, {"fifteen", 15},
        {"sixteen", 16}, {"seventeen", 17}, {"eighteen", 18}, {"nineteen", 19}, {"twenty", 20},
        {"thirty", 30},  {"forty", 40},     {"fifty", 50},    {"sixty", 60},    {"seventy", 70},
        {"eighty", 80},  {"ninety", 90}};
    std::istringstream in(question);
    std::string word;
    in >> word;
    int total = 0, group = 0;
    bool any = false;
    bool ok = word == "Type";
    while (ok && in >> word) {
        if (word == "thousand") {
            total += group * 1000;
            group = 0;
        } else if (word == "hundred") {
            group *= 100;
        } else if (word != "and") {
            // A word such as "forty-two" is looked up in two halves, 40 and 2. Without a hyphen
            // the second half is empty and skipped.
            const auto dash = word.find('-');
            for (const std::string& part :
                 {word.substr(0, dash), dash == std::string::npos ? std::string() : word.substr(dash + 1)}) {
                if (part.empty()) {
                    continue;
                }
                const auto it = words.find(part);
                ok = ok && it != words.end();
                // Once a word is unknown ok stays false, so the end iterator is not dereferenced.
                group += ok ? it->second : 0;
                any = true;
            }
        }
    }
    // The any flag rejects a question without a number word, such as "Type" alone, which would
    // otherwise give 0.
    if (!ok || !any) {
        ADD_FAILURE() << "not a number in words: " << question;
        return -1;
    }
    return total + group;
}

}  // namespace test_support
