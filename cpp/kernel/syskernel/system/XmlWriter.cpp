#include "kernel/syskernel/system/XmlWriter.h"

#include <fcntl.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlwriter.h>
#include <zlib.h>

#include <cstdarg>
#include <exception>
#include <string>

#include "platform/os/FileIo.h"

namespace {

const xmlChar* X(const char* pc) { return reinterpret_cast<const xmlChar*>(pc); }

// Negative libxml2 results are failures.
int Checked(int iResult, const char* pcFailure) {
  if (iResult < 0) throw xml_write_error(pcFailure);
  return iResult;
}

// The output of a file writer. The file is opened here, not by libxml2, so
// that its name is always a plain file name (never a URL to send to, never
// unescaped).
struct FileOutput {
  int iFd = -1;
  gzFile gz = nullptr;
};

int OutputWrite(void* pContext, const char* pcBuffer, int iLength) {
  auto* p = static_cast<FileOutput*>(pContext);
  if (iLength <= 0) return 0;
  if (p->gz) return gzwrite(p->gz, pcBuffer, static_cast<unsigned>(iLength)) == iLength ? iLength : -1;
  return platform::os::FileWrite(p->iFd, pcBuffer, static_cast<size_t>(iLength)) == iLength ? iLength : -1;
}

int OutputClose(void* pContext) {
  auto* p = static_cast<FileOutput*>(pContext);
  int iResult = 0;
  if (p->gz) {
    iResult = gzclose(p->gz) == Z_OK ? 0 : -1;
  } else if (p->iFd >= 0) {
    iResult = platform::os::FileClose(p->iFd);
  }
  delete p;
  return iResult;
}

}  // namespace

// --- XMLTextWriter ------------------------------------------------------

XMLTextWriter::XMLTextWriter(_xmlTextWriter* pWriter) : _pWriter(pWriter) {}

XMLTextWriter::~XMLTextWriter() {
  if (_pWriter) xmlFreeTextWriter(_pWriter);
}

int XMLTextWriter::WriteAttribute(const char* pcName, const char* pcValue) {
  return Checked(xmlTextWriterWriteAttribute(_pWriter, X(pcName), X(pcValue)), "write attribute operation failed");
}

int XMLTextWriter::WriteFormatAttribute(const char* pcName, const char* pcFormat, ...) {
  va_list args;
  va_start(args, pcFormat);
  const int iResult = xmlTextWriterWriteVFormatAttribute(_pWriter, X(pcName), pcFormat, args);
  va_end(args);
  return Checked(iResult, "format write attribute operation failed");
}

int XMLTextWriter::WriteElement(const char* pcName, const char* pcContent) {
  return Checked(xmlTextWriterWriteElement(_pWriter, X(pcName), X(pcContent)), "write element operation failed");
}

int XMLTextWriter::WriteFormatElement(const char* pcName, const char* pcFormat, ...) {
  va_list args;
  va_start(args, pcFormat);
  const int iResult = xmlTextWriterWriteVFormatElement(_pWriter, X(pcName), pcFormat, args);
  va_end(args);
  return Checked(iResult, "format write element operation failed");
}

int XMLTextWriter::WriteComment(const char* pcText) {
  return Checked(xmlTextWriterWriteComment(_pWriter, X(pcText)), "write comment operation failed");
}

int XMLTextWriter::WriteFormatComment(const char* pcFormat, ...) {
  va_list args;
  va_start(args, pcFormat);
  const int iResult = xmlTextWriterWriteVFormatComment(_pWriter, pcFormat, args);
  va_end(args);
  return Checked(iResult, "format write comment operation failed");
}

int XMLTextWriter::WriteString(const char* pcText) {
  return Checked(xmlTextWriterWriteString(_pWriter, X(pcText)), "write string operation failed");
}

void XMLTextWriter::WriteDTD(const char* pcName, const char* pcPublicId, const char* pcSystemId) {
  Checked(xmlTextWriterStartDTD(_pWriter, X(pcName), X(pcPublicId), X(pcSystemId)), "start DTD operation failed");
  Checked(xmlTextWriterEndDTD(_pWriter), "end DTD operation failed");
}

void XMLTextWriter::IndentSet(unsigned uBlanks) {
  xmlTextWriterSetIndent(_pWriter, 1);
  const std::string sIndent(uBlanks, ' ');
  xmlTextWriterSetIndentString(_pWriter, X(sIndent.c_str()));
}

int XMLTextWriter::Flush() { return xmlTextWriterFlush(_pWriter); }

std::shared_ptr<XMLTextWriter> XMLTextWriterFilenameCreate(const char* pcFileName, bool bCompression) {
  if (!pcFileName || !*pcFileName) throw xml_write_error("construction failure");
  auto* pOutput = new FileOutput;
  pOutput->iFd = platform::os::FileOpen(pcFileName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (pOutput->iFd < 0) {
    delete pOutput;
    throw xml_write_error("construction failure");
  }
  if (bCompression) {
    pOutput->gz = gzdopen(pOutput->iFd, "wb1");
    if (!pOutput->gz) {
      platform::os::FileClose(pOutput->iFd);
      delete pOutput;
      throw xml_write_error("construction failure");
    }
  }
  xmlOutputBufferPtr pBuffer = xmlOutputBufferCreateIO(OutputWrite, OutputClose, pOutput, nullptr);
  if (!pBuffer) {
    OutputClose(pOutput);
    throw xml_write_error("construction failure");
  }
  // From here the output buffer owns the output.
  xmlTextWriterPtr pWriter = xmlNewTextWriter(pBuffer);  // owns the buffer on success
  if (!pWriter) {
    xmlOutputBufferClose(pBuffer);
    throw xml_write_error("construction failure");
  }
  try {
    return std::make_shared<XMLTextWriterFilename>(pWriter);
  } catch (...) {
    xmlFreeTextWriter(pWriter);
    throw;
  }
}

// --- scopes -------------------------------------------------------------

XMLDocumentScope::XMLDocumentScope(std::shared_ptr<XMLTextWriter> pWriter, const char* pcVersion,
                                   const char* pcEncoding, const char* pcStandalone)
    : _pWriter(std::move(pWriter)), _iUncaught(std::uncaught_exceptions()) {
  Checked(xmlTextWriterStartDocument(_pWriter->pWriter(), pcVersion, pcEncoding, pcStandalone),
          "start document failed");
}

XMLDocumentScope::~XMLDocumentScope() noexcept(false) {
  const int iResult = xmlTextWriterEndDocument(_pWriter->pWriter());
  // While another exception unwinds the stack, a second one would end the
  // program: the failure is then left to the exception already in flight.
  if (iResult < 0 && std::uncaught_exceptions() == _iUncaught) throw xml_write_error("end document failed");
}

XMLElementScope::XMLElementScope(std::shared_ptr<XMLTextWriter> pWriter, const char* pcName)
    : _pWriter(std::move(pWriter)), _sName(pcName ? pcName : ""), _iUncaught(std::uncaught_exceptions()) {
  Checked(xmlTextWriterStartElement(_pWriter->pWriter(), X(pcName)), "start element failed");
}

XMLElementScope::~XMLElementScope() noexcept(false) {
  const int iResult = _bFullEnd ? xmlTextWriterFullEndElement(_pWriter->pWriter())
                                : xmlTextWriterEndElement(_pWriter->pWriter());
  if (iResult < 0 && std::uncaught_exceptions() == _iUncaught) throw xml_write_error("end element failed");
}
