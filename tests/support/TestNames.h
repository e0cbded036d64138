#pragma once
// Readable names for the cases of parameterised tests, so that a test is
// named by what it checks ("Table/NumberFormulas.Evaluate/1_plus_2") rather
// than by its index or the bytes of its parameter.
//
// A name is made of a text: letters and digits kept (accented letters as
// their base letter), the signs of formulas as words, anything else one
// underscore between words. A generator names each case by a text of it; a
// name met before gets "_2", "_3", ... so that every case keeps a name of
// its own.
#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

namespace TestNames {

inline std::string of(std::string_view text)
{
    static const std::map<char, const char *> kSigns{
        {'+', "plus"}, {'-', "minus"}, {'*', "times"}, {'/', "over"}, {'<', "lt"},  {'>', "gt"},
        {'=', "eq"},   {'&', "and"},   {'%', "pct"},   {'^', "pow"},  {'!', "not"}, {'|', "or"}};
    const QString decomposed =
        QString::fromUtf8(text.data(), qsizetype(text.size())).normalized(QString::NormalizationForm_KD);
    std::string name;
    const auto word = [&name](std::string_view piece) {
        if (!name.empty() && name.back() != '_')
            name += '_';
        name += piece;
        name += '_';
    };
    for (const QChar c : decomposed) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) {
            name += char(u);
        } else if (u < 0x80 && kSigns.count(char(u))) {
            word(kSigns.at(char(u)));
        } else if (c.isMark()) {
            // the accent of a decomposed letter
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name.empty() ? std::string("empty") : name;
}

// A generator for INSTANTIATE_TEST_SUITE_P naming each case by text(param).
// gtest makes the generator anew for each case: the names given so far are
// kept in statics of the returned lambda, whose type is the call site's own
// (it holds the site's `text`), and each case keeps its name when asked
// again.
template <typename Param, typename Text> auto by(Text text)
{
    return [text](const ::testing::TestParamInfo<Param> &info) {
        static std::map<std::string, int> seen;
        static std::map<size_t, std::string> given;
        if (const auto it = given.find(info.index); it != given.end())
            return it->second;
        const std::string name = of(text(info.param));
        const int times = ++seen[name];
        return given[info.index] = times == 1 ? name : name + '_' + std::to_string(times);
    };
}

} // namespace TestNames
