// What the connection components tell of their work (platform/sql/sql_facts.h),
// heard as the run log hears it, for the length of a scope.
#pragma once
#include <string>
#include <vector>

#include "platform/sql/sql_facts.h"

namespace orv::test {

class HeardSqlFacts {
public:
    struct Fact {
        SqlFact::Kind kind;
        std::string text;
        std::string detail;
        long number;
        bool flag;
    };

    HeardSqlFacts() {
        heard().clear();
        ListenToSql(&hear);
    }
    ~HeardSqlFacts() { ListenToSql(nullptr); }
    HeardSqlFacts(const HeardSqlFacts&) = delete;
    HeardSqlFacts& operator=(const HeardSqlFacts&) = delete;

    // Every fact told so far, in order.
    const std::vector<Fact>& all() const { return heard(); }
    // Those of one kind.
    std::vector<Fact> of(SqlFact::Kind kind) const {
        std::vector<Fact> found;
        for (const Fact& f : heard())
            if (f.kind == kind) found.push_back(f);
        return found;
    }
    // The texts of those of one kind.
    std::vector<std::string> texts(SqlFact::Kind kind) const {
        std::vector<std::string> found;
        for (const Fact& f : of(kind)) found.push_back(f.text);
        return found;
    }

private:
    static std::vector<Fact>& heard() {
        static std::vector<Fact> facts;
        return facts;
    }
    static void hear(const SqlFact& f) noexcept {
        try {
            heard().push_back({f.kind, std::string(f.text), std::string(f.detail), f.number, f.flag});
        } catch (...) {
            // without memory the test fails on what it did not hear
        }
    }
};

}  // namespace orv::test
