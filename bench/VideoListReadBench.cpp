// Reading a video list of 10,000 entries, as the app writes it, against expat's own parse of the
// same bytes (the parser the reader runs, with no handlers: what reading costs beyond checking the
// XML is the reader's), and against pugixml's parse (xml_document::load_buffer, its default options),
// a lenient parser that builds a tree. Two more of expat's parses say where a reader's time can go:
// with handlers that do nothing on every element and text (what calling a reader costs, whatever it
// does), and fed in pieces of 64 KiB instead of whole (what reading as the bytes come would cost).
// Prints the times, the ratios to expat's parse and the share of a 60 Hz frame, from the medians of
// repetitions run in random order.
//   bench_video_list [--default-malloc] [Google Benchmark flags]
// The heap is kept (allocations of the document's size get no pages of their own from mmap, and
// freed memory is not given back), so that what is timed is the parsing: with glibc's default,
// pugixml's copy of the document (1.5 MB) gets fresh pages from the kernel at every parse, and the
// page faults take about three times as long as the parse itself here. --default-malloc leaves
// malloc as it is.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <string>

#include "BenchSupport.h"
#include "catalogue/VideoListXml.h"

namespace {

constexpr int kEntries = 10000;

// Entries like the app's: an id, the full path of a downloaded file (every tenth has none), a version
// and a size in megabytes.
const std::string& Document() {
  static const std::string lDocument = [] {
    app::VideoList lList;
    lList.videos.reserve(kEntries);
    for (int lIndex = 0; lIndex < kEntries; ++lIndex) {
      const std::string lId = "E" + std::to_string(lIndex + 1);
      app::VideoData lData;
      lData.id = lId;
      lData.url = lIndex % 10 == 9 ? "" : "/home/child/.local/share/moneytales/data/" + lId + ".mp4";
      lData.version = 1 + lIndex % 7;
      lData.size = 20 + lIndex % 180;
      lList.videos.push_back(std::move(lData));
    }
    return app::VideoListXml::Write(lList);
  }();
  return lDocument;
}

void BM_Pugixml(benchmark::State& aState) {
  const std::string& lDocument = Document();
  for (auto _ : aState) {
    pugi::xml_document lParsed;
    benchmark::DoNotOptimize(lParsed.load_buffer(lDocument.data(), lDocument.size()));
  }
  aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * lDocument.size()));
}

void BM_Expat(benchmark::State& aState) {
  const std::string& lDocument = Document();
  for (auto _ : aState) {
    XML_Parser lParser = XML_ParserCreate("UTF-8");
    if (XML_Parse(lParser, lDocument.data(), static_cast<int>(lDocument.size()), XML_TRUE) != XML_STATUS_OK) {
      aState.SkipWithError("expat refuses the document");
    }
    XML_ParserFree(lParser);
  }
  aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * lDocument.size()));
}

void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL NoEnd(void*, const XML_Char*) {}
void XMLCALL NoText(void*, const XML_Char*, int) {}

void BM_ExpatEmptyHandlers(benchmark::State& aState) {
  const std::string& lDocument = Document();
  for (auto _ : aState) {
    XML_Parser lParser = XML_ParserCreate("UTF-8");
    XML_SetElementHandler(lParser, &NoStart, &NoEnd);
    XML_SetCharacterDataHandler(lParser, &NoText);
    if (XML_Parse(lParser, lDocument.data(), static_cast<int>(lDocument.size()), XML_TRUE) != XML_STATUS_OK) {
      aState.SkipWithError("expat refuses the document");
    }
    XML_ParserFree(lParser);
  }
  aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * lDocument.size()));
}

void BM_ExpatInPieces(benchmark::State& aState) {
  const std::string& lDocument = Document();
  constexpr std::size_t kPiece = 64 * 1024;
  for (auto _ : aState) {
    XML_Parser lParser = XML_ParserCreate("UTF-8");
    for (std::size_t lAt = 0; lAt < lDocument.size(); lAt += kPiece) {
      const std::size_t lLength = std::min(kPiece, lDocument.size() - lAt);
      if (XML_Parse(lParser, lDocument.data() + lAt, static_cast<int>(lLength), lAt + lLength == lDocument.size()) != XML_STATUS_OK) {
        aState.SkipWithError("expat refuses the document");
        break;
      }
    }
    XML_ParserFree(lParser);
  }
  aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * lDocument.size()));
}

void BM_VideoListXmlRead(benchmark::State& aState) {
  const std::string& lDocument = Document();
  for (auto _ : aState) {
    const app::VideoListXml::ReadResult lRead = app::VideoListXml::Read(lDocument);
    if (!lRead.mOk || lRead.mList.videos.size() != kEntries) aState.SkipWithError(lRead.mError.c_str());
    benchmark::DoNotOptimize(lRead.mList.videos.data());
  }
  aState.SetBytesProcessed(static_cast<std::int64_t>(aState.iterations() * lDocument.size()));
}

BENCHMARK(BM_Pugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Expat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpatEmptyHandlers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpatInPieces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VideoListXmlRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int aArgc, char** aArgv) {
  if (aArgc > 1 && std::strcmp(aArgv[1], "--default-malloc") == 0) {
    aArgv[1] = aArgv[0];
    --aArgc;
    ++aArgv;
  } else {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);  // the largest allowed
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
  }
  bench::InitializeRepeated(aArgc, aArgv);
  bench::MedianReporter lReporter;
  benchmark::RunSpecifiedBenchmarks(&lReporter);
  const double lPugixml = lReporter.Time("BM_Pugixml");
  const double lExpat = lReporter.Time("BM_Expat");
  const double lRead = lReporter.Time("BM_VideoListXmlRead");
  const double lHandlers = lReporter.Time("BM_ExpatEmptyHandlers");
  const double lPieces = lReporter.Time("BM_ExpatInPieces");
  if (lPugixml > 0.0 && lExpat > 0.0 && lRead > 0.0) {
    std::printf("%d entries, %zu bytes: expat's own parse %.3f ms; pugixml's parse %.3f ms (%.2f x expat); "
                "VideoListXml::Read %.3f ms: %.2f x expat's parse (goal at most 1.5), %.3f of a 60 Hz frame "
                "(goal: within 2 ms, %.2f of it)\n",
                kEntries, Document().size(), lExpat, lPugixml, lPugixml / lExpat, lRead, lRead / lExpat, lRead / (1000.0 / 60.0),
                lRead / 2.0);
  }
  if (lExpat > 0.0 && lHandlers > 0.0 && lPieces > 0.0) {
    std::printf("expat with handlers that do nothing %.3f ms (%.2f x its parse); fed in 64 KiB pieces %.3f ms (%.2f x)\n", lHandlers,
                lHandlers / lExpat, lPieces, lPieces / lExpat);
  }
  benchmark::Shutdown();
  return 0;
}
