#pragma once

#include "base/strict_json.h"

#include <QString>

#include <optional>

class HttpClient;

// The three long-lived clients, registered at start-up: the default client (no tag) and
// the upload client talk to the AI side, the business client to the business server.
namespace HttpClientTags {
inline const QString uploadClient = QStringLiteral("uploadClient");
inline const QString businessClient = QStringLiteral("businessClient");
} // namespace HttpClientTags

struct ClientSelector {
    bool isJava = false;   // the business client
    bool isUpload = false; // the upload client (when not isJava)
};

// Each creates one client with its time-outs and the base address of the environment held
// in AppSettingModel, and registers it. They set no headers.
void initClient();
void initUploadClient();
void initBusinessClient();

// Stores the device information in AppSettingModel, then sets the device headers and the
// authorization header of the default, upload and business client, in that order.
void initAppInfoAfterProtocl();

// The registered client that `selector` names, or nullptr.
HttpClient *selectClient(ClientSelector selector);

// The eight device headers of one client from AppSettingModel.deviceInfo.
void syncClientHeader(ClientSelector selector = {});
// The authorization header of one client from the current access token ("" signed out).
void syncClientAuthorizationHeader(ClientSelector selector = {});
// Points all three clients at the hosts of the environment now held in AppSettingModel.
void syncClientBaseUrl();

// The business side's authorization value: the bare token, or none when signed out.
std::optional<QString> _getAuthorization2();

// Decodes a reply body (the request helpers call it on a worker thread): malformed UTF-8 is
// replaced, then the text must be one JSON object; nullopt otherwise.
std::optional<Json> _parseAndDecode(const QByteArray &body);
