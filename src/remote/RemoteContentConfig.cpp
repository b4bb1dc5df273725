// RemoteContentConfig: builds the manifest URL that the content sync requests.
#include "remote/RemoteContentConfig.h"

#include "engine/core/Format.h"

std::string RemoteContentConfig::BuildManifestUrl() const {
    if (!addQueryVersion) return manifestUrl;
    const char* separator = manifestUrl.find('?') != std::string::npos ? "&" : "?";
    return eng::Format("{0}{1}v={2}", manifestUrl, separator, urlVersion);
}
