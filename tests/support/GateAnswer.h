#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace test_support {

// Reads the parental gate's "What is seven times four?" the way a grown-up does; -1 (and a test failure) for
// anything else.
inline int AnswerTo(const std::string& question) {
    static const std::map<std::string, int> numbers = {{"two", 2}, {"three", 3}, {"four", 4},  {"five", 5},
                                                       {"six", 6}, {"seven", 7}, {"eight", 8}, {"nine", 9}};
    std::istringstream in(question);
    std::string what, is, a, times, b;
    in >> what >> is >> a >> times >> b;
    if (!b.empty()) {
        b.pop_back();  // the question mark
    }
    const auto x = numbers.find(a), y = numbers.find(b);
    if (times != "times" || x == numbers.end() || y == numbers.end()) {
        ADD_FAILURE() << "not two numbers in words: " << question;
        return -1;
    }
    return x->second * y->second;
}

}  // namespace test_support
