/*
 * Checks how ConfigEventInterceptor gathers string maps from its providers and writes them as one
 * JSON array text into an event's "configs" field. Providers are asked on each Intercept, and
 * their entries are checked before the field is put, so a refused entry leaves the event as it
 * was. An entry needs a "key" and a "value", and no key may occur twice, even across providers.
 * Market and Fixed stand in for the sources of those maps.
 */
#include "base-kit/Utils/precondition.h"
#include "event-kit/config_event_interceptor.h"
#include "event-kit/store_distribution_event_column_additional_data_provider.h"

#include <gtest/gtest.h>

namespace Talvo::Kit::EventKit {
namespace {

using Kit::BaseKit::MarketDistributions::CountryDistribution;
using Kit::BaseKit::MarketDistributions::StoreDistribution;

struct Market : Kit::BaseKit::MarketDistributions::MarketDistributionProvider {
    // Tests may change this after a provider holds the market; the provider reads it anew on each
    // GetAppConfigs.
    StoreDistribution store = StoreDistribution::Google;
    StoreDistribution GetStoreDistribution() const override { return store; }
    CountryDistribution GetCountryDistribution() const override {
        return CountryDistribution::WorldWide;
    }
};

// Hands back the maps it was given unchanged, so tests can feed in empty or malformed entries.
struct Fixed : EventColumnAdditionalDataProvider {
    std::vector<OrderedStringMap> maps;
    explicit Fixed(std::vector<OrderedStringMap> m)
        : maps(std::move(m)) {}
    std::vector<OrderedStringMap> GetAppConfigs() override { return maps; }
};

// Runs one event through the interceptor and returns the text of its "configs" field. The field is
// read without a check, so this suits only cases where Intercept succeeds.
std::string Configs(ConfigEventInterceptor& interceptor) {
    Event::Builder builder("t", "v");
    interceptor.Intercept(builder);
    return builder.Build().Find("configs")->AsString();
}

TEST(ConfigEventInterceptor, WritesTheStoreEntriesAsAJsonTextInTheConfigsField) {
    ConfigEventInterceptor interceptor;
    interceptor.AddConfigProvider(
        std::make_shared<StoreDistributionEventColumnAdditionalDataProvider>(
            std::make_shared<Market>()));
    // One store yields two entries, the store itself and its mobile services, in that order.
    EXPECT_EQ(Configs(interceptor), R"([{"key":"store_distribution","value":"google"},)"
                                    R"({"key":"mobile_services","value":"google"}])");
    // In the event body the text is a JSON string, so its quotes are escaped.
    Event::Builder builder("t", "v");
    interceptor.Intercept(builder);
    EXPECT_EQ(Event::ToJson({builder.Build()}),
              R"({"events":[{"event_type":"t","value":"v","configs":"[{\"key\":)"
              R"(\"store_distribution\",\"value\":\"google\"},{\"key\":\"mobile_services\",)"
              R"(\"value\":\"google\"}]"}]})");
}

TEST(ConfigEventInterceptor, WithoutEntriesTheColumnIsAnEmptyArray) {
    ConfigEventInterceptor interceptor;
    // With no provider at all the field is still put, as "[]", so the column is present in the
    // event.
    EXPECT_EQ(Configs(interceptor), "[]");
    // The braces make a list holding one empty map, not an empty list.
    interceptor.AddConfigProvider(std::make_shared<Fixed>(std::vector<OrderedStringMap>{{}}));
    EXPECT_EQ(Configs(interceptor), "[]") << "an empty map is skipped";
}

TEST(ConfigEventInterceptor, WritesExtraMembersInTheirOrder) {
    ConfigEventInterceptor interceptor;
    // Members keep the map's order, so "key" may come last, and members other than "key" and
    // "value" are written too. The quote inside the note is escaped as JSON requires.
    interceptor.AddConfigProvider(std::make_shared<Fixed>(
        std::vector<OrderedStringMap>{{{"value", "1"}, {"note", "a\"b"}, {"key", "k"}}}));
    EXPECT_EQ(Configs(interceptor), R"([{"value":"1","note":"a\"b","key":"k"}])");
}

TEST(ConfigEventInterceptor, RefusesEntriesWithoutKeyOrValueAndDuplicateKeys) {
    // The two lists go to two separate providers, so the last row shows that duplicates are found
    // across providers and not just within one.
    const struct {
        std::vector<OrderedStringMap> first;
        std::vector<OrderedStringMap> second;
        const char* message;
    } cases[] = {
        {{{{"k", "v"}}}, {}, R"(Config should contains "key". {"k" : "v"})"},
        {{{{"key", "a"}}}, {}, R"(Config should contains "value". {"key" : "a"})"},
        {{{{"key", "store_distribution"}, {"value", "x"}}},
         {{{"key", "store_distribution"}, {"value", "y"}}},
         "Config with key store_distribution duplicated"},
    };
    for (const auto& c : cases) {
        ConfigEventInterceptor interceptor;
        interceptor.AddConfigProvider(std::make_shared<Fixed>(c.first));
        interceptor.AddConfigProvider(std::make_shared<Fixed>(c.second));
        Event::Builder builder("t", "v");
        try {
            interceptor.Intercept(builder);
            // ADD_FAILURE does not leave the test, so the remaining rows still run.
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        // The two fields are the type and value given to the builder; a third would mean "configs"
        // was put despite the error.
        EXPECT_EQ(builder.Fields().size(), 2u) << "nothing was put";
    }
}

TEST(ConfigEventInterceptor, TwoStoreProvidersFailEveryEvent) {
    ConfigEventInterceptor interceptor;
    auto market = std::make_shared<Market>();
    interceptor.AddConfigProvider(
        std::make_shared<StoreDistributionEventColumnAdditionalDataProvider>(market));
    interceptor.AddConfigProvider(
        std::make_shared<StoreDistributionEventColumnAdditionalDataProvider>(market));
    // Both providers supply the key "store_distribution". The second round shows that the error
    // comes back for each event and not just for the first.
    for (int i = 0; i < 2; ++i) {
        Event::Builder builder("t", "v");
        EXPECT_THROW(interceptor.Intercept(builder), std::invalid_argument);
    }
}

TEST(ConfigEventInterceptor, MapTextsHaveNoEscapes) {
    EXPECT_EQ(ConfigEventInterceptor::DictionaryToString({}), "{}");
    // This is the layout used in the error messages, with spaces around the colon, and it is not
    // JSON: the value b"c keeps its bare quote.
    EXPECT_EQ(ConfigEventInterceptor::DictionaryToString({{"a", "b\"c"}, {"d", "e"}}),
              "{\"a\" : \"b\"c\", \"d\" : \"e\"}");
}

TEST(StoreDistributionProvider, NamesTheStoreAndRefusesOthers) {
    auto market = std::make_shared<Market>();
    StoreDistributionEventColumnAdditionalDataProvider provider(market);
    market->store = StoreDistribution::Apple;
    const auto maps = provider.GetAppConfigs();
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0], (OrderedStringMap{{"key", "store_distribution"}, {"value", "apple"}}));
    EXPECT_EQ(maps[1], (OrderedStringMap{{"key", "mobile_services"}, {"value", "apple"}}));
    // A value the provider has no name for throws instead of yielding a made-up entry.
    market->store = static_cast<StoreDistribution>(9);
    EXPECT_THROW(provider.GetAppConfigs(), std::out_of_range);
    EXPECT_THROW(StoreDistributionEventColumnAdditionalDataProvider(nullptr),
                 Kit::BaseKit::Utils::NullArgumentError);
}

} // namespace
} // namespace Talvo::Kit::EventKit
