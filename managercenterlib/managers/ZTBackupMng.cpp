#include "managers/ZTBackupMng.h"

#include "core/protocol/XmlWriter.h"
#include "core/protocol/ZTCommandRequest.h"

namespace korvu {
namespace {

std::string fileToXml(std::string_view fileName) {
  return XmlWriter("File").writeText("backup_file", fileName).print();
}

}  // namespace

std::string ZTBackupMng::buildBackupServerRequest(std::string_view fileName, int cseq) {
  return ZTCommandRequest::buildSetCommand("BackupServer", fileToXml(fileName), cseq);
}

std::string ZTBackupMng::buildRecoverServerRequest(std::string_view fileName, int cseq) {
  return ZTCommandRequest::buildSetCommand("RecoverServer", fileToXml(fileName), cseq);
}

}  // namespace korvu
