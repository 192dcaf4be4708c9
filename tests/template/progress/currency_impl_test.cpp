/*
 * These tests check how a currency amount is loaded, changed, limited to the 32-bit range and
 * written to a progress store. The typed tests run the same steps on both currency classes. Value
 * events and store writes land in one journal, so their relative order can be checked as well as
 * their number. A currency is first bound with Init, to a store or to null, and then changed.
 * Tests of saved amounts put a file in the memory folder and open a second store on it.
 */
#include "engine/core/log.h"
#include "template/progress/currency_impl.h"
#include "template/progress/currency_so_impl.h"
#include "tests/template/progress/counter_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace Talvo::PrototypeTemplate {
namespace {

using ::testing::ElementsAre;

// Both currency classes behave alike; every test runs on each.
template <class C>
struct CurrencyTest : ::testing::Test {
    // Members are built in this order and destroyed in reverse: the store's callback writes to the
    // journal, and the currency is given a pointer to the store, so each has to outlive what uses
    // it.
    pulley::ScopedLogCapture log;
    testing::Journal journal;
    testing::JournaledStore progress{journal};
    C currency{"demo_currency"};

    void Watch() {
        currency.SubscribeOnValueChanged(
            [this](std::int32_t v) { journal.Add("value " + std::to_string(v)); });
    }
};

using CurrencyTypes = ::testing::Types<CurrencyImpl, CurrencySOImpl>;
TYPED_TEST_SUITE(CurrencyTest, CurrencyTypes);

TYPED_TEST(CurrencyTest, RaisesBeforeWritingTheStore) {
    // The this-> is required because the fixture is a dependent base class in a typed test.
    this->currency.Init(this->progress.store.get());
    this->Watch();
    this->currency.GainCurrency(120);
    EXPECT_THAT(this->journal.entries,
                ElementsAre("value 120", "store Currency_demo_currency_value=120"));
}

TYPED_TEST(CurrencyTest, SpendsOnlyWhatThereIs) {
    const struct {
        std::int32_t spend;
        bool spent;
        std::int32_t after;
        const char* why;
    } cases[] = {
        {11, false, 10, "more than the amount: refused, nothing raised"},
        {10, true, 0, "exactly the amount"},
        {-5, true, 15, "a negative spend always succeeds and adds"},
        {0, true, 10, "nothing"},
    };
    this->Watch();
    for (const auto& c : cases) {
        // Without a store only value events reach the journal, so one successful spend leaves
        // exactly one entry, even a spend of 0. CanSpendCurrency must therefore raise nothing.
        this->currency.Init(nullptr);
        this->currency.SetCurrency(10);
        // Drops whatever setting the amount to 10 raised, so only the spend is counted.
        this->journal.entries.clear();
        EXPECT_EQ(this->currency.CanSpendCurrency(c.spend), c.spent) << c.why;
        EXPECT_EQ(this->currency.SpendCurrency(c.spend), c.spent) << c.why;
        EXPECT_EQ(this->currency.Value(), c.after) << c.why;
        EXPECT_EQ(this->journal.entries.size(), c.spent ? 1u : 0u) << c.why;
        this->journal.entries.clear();
    }
}

TYPED_TEST(CurrencyTest, GainsAndSpendsStopAtTheEndsOfTheRange) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const struct {
        std::int32_t start;
        bool gain; // else spend
        // Amounts may be negative, so either operation can reach either end. Spending the minimum
        // from 0 would give 2147483648, one past the maximum, and stops at 2147483647.
        std::int32_t amount;
        std::int32_t after;
        const char* why;
    } cases[] = {
        {kMax - 5, true, 10, kMax, "a gain past the top"},
        {kMin + 5, true, -10, kMin, "a negative gain past the bottom"},
        {10, true, -25, -15, "a negative gain below zero stays as it is"},
        {0, false, kMin, kMax, "a negative spend adds, up to the top"},
        {-3, false, -5, 2, "a negative spend from a negative amount"},
    };
    for (const auto& c : cases) {
        this->currency.Init(this->progress.store.get());
        this->currency.SetCurrency(c.start);
        if (c.gain) {
            this->currency.GainCurrency(c.amount);
        } else {
            EXPECT_TRUE(this->currency.SpendCurrency(c.amount)) << c.why;
        }
        EXPECT_EQ(this->currency.Value(), c.after) << c.why;
        // The store must hold the limited amount too, not just the value in memory.
        EXPECT_EQ(this->progress.store->GetData("Currency_demo_currency_value"),
                  pulley::StoreValue(c.after))
            << c.why;
    }
}

TYPED_TEST(CurrencyTest, ASavedAmountItCannotReadStartsAtZero) {
    this->progress.data.Put("proto_demo_data.data", R"({"Currency_demo_currency_value":"lots"})");
    // The fixture's store was built before the file was put in place, so a new one on the same
    // folder is needed to read it.
    DataManagerImpl store("proto_demo_data", this->progress.data.folder);
    this->currency.Init(&store);
    EXPECT_EQ(this->currency.Value(), 0);
    // Init also removes the unreadable entry from the store and logs one warning, so the key reads
    // as absent afterwards.
    EXPECT_FALSE(store.HasData("Currency_demo_currency_value"));
    EXPECT_EQ(this->log.Count(pulley::LogLevel::Warning), 1u);
}

TYPED_TEST(CurrencyTest, StartsFromTheSavedAmount) {
    this->progress.data.Put("proto_demo_data.data", R"({"Currency_demo_currency_value":120})");
    DataManagerImpl store("proto_demo_data", this->progress.data.folder);
    this->currency.Init(&store);
    EXPECT_EQ(this->currency.Value(), 120);
    this->currency.Reset();
    EXPECT_EQ(store.GetData("Currency_demo_currency_value"), pulley::StoreValue(std::int32_t{0}));
}

TYPED_TEST(CurrencyTest, StartsAtZeroAndWritesNothingOnAnEmptyStore) {
    // Watching starts before Init, so an event raised by loading would be caught too.
    this->Watch();
    this->currency.Init(this->progress.store.get());
    EXPECT_EQ(this->currency.Value(), 0);
    EXPECT_TRUE(this->journal.entries.empty());
}

TEST(CurrencySOImpl, TakesItsNameFromTheAsset) {
    CurrencySOImpl unnamed;
    EXPECT_EQ(unnamed.CurrencyName(), "");
    EXPECT_EQ(unnamed.CurrencyKey(), "Currency__value");
    pulley::FieldTable<CurrencySOImpl> fields;
    CurrencySOImpl::Describe(fields);
    EXPECT_EQ(fields.Names(), "_currencyName");
}

} // namespace
} // namespace Talvo::PrototypeTemplate
