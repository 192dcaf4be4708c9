/*
 * Gathers the config maps of the providers in the order they were added, validates them and stores
 * the accepted ones in the event as a single JSON text. Validation finishes before any JSON is
 * written, so a bad entry throws without touching the builder.
 */
#include "event-kit/config_event_interceptor.h"

#include "base-kit/Utils/precondition.h"
#include "engine/core/json_writer.h"

#include <stdexcept>

namespace Talvo::Kit::EventKit {

namespace {

// Returns a pointer into the map, valid only while the map stays unchanged.
const std::string* Find(const OrderedStringMap& map, std::string_view name) {
    for (const auto& [key, value] : map) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

} // namespace

void ConfigEventInterceptor::AddConfigProvider(
    std::shared_ptr<EventColumnAdditionalDataProvider> provider) {
    Kit::BaseKit::Utils::Precondition::CheckNotNull(provider);
    _eventAppConfigProviders.push_back(std::move(provider));
}

void ConfigEventInterceptor::Intercept(Event::Builder& builder) {
    // Put refuses a name that is already present, so the same builder cannot be intercepted twice.
    builder.Put("configs", GetConfigs());
}

std::string ConfigEventInterceptor::DictionaryToString(const OrderedStringMap& map) {
    std::string text = "{";
    for (const auto& [key, value] : map) {
        text += "\"" + key + "\" : \"" + value + "\", ";
    }
    // One pair k, v leaves {"k" : "v", and a blank, which is trimmed back to the closing quote.
    // The size test keeps the opening brace.
    while (text.size() > 1 && (text.back() == ',' || text.back() == ' ')) {
        text.pop_back();
    }
    return text + "}";
}

std::string ConfigEventInterceptor::GetConfigs() const {
    std::vector<OrderedStringMap> result;
    for (const auto& provider : _eventAppConfigProviders) {
        for (OrderedStringMap& map : provider->GetAppConfigs()) {
            if (map.empty()) {
                continue;
            }
            const std::string* key = Find(map, "key");
            if (key == nullptr) {
                throw std::invalid_argument("Config should contains \"key\". " +
                                            DictionaryToString(map));
            }
            if (Find(map, "value") == nullptr) {
                throw std::invalid_argument("Config should contains \"value\". " +
                                            DictionaryToString(map));
            }
            for (const OrderedStringMap& accepted : result) {
                // The accepted list spans all providers, so a key clash between two of them is
                // caught too. The dereference relies on accepted maps having passed the "key"
                // check.
                if (*Find(accepted, "key") == *key) {
                    throw std::invalid_argument("Config with key " + *key + " duplicated");
                }
            }
            // The move comes last because key points into this map and the checks above still read
            // it.
            result.push_back(std::move(map));
        }
    }
    pulley::JsonWriter json;
    json.BeginArray();
    for (const OrderedStringMap& map : result) {
        json.BeginObject();
        for (const auto& [name, value] : map) {
            json.Key(name);
            json.String(value);
        }
        json.EndObject();
    }
    json.EndArray();
    return json.Text();
}

} // namespace Talvo::Kit::EventKit
