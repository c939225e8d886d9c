/*
 * Builds control graphs from "CTLG" and "CTLGN" lines with a small state machine held in a
 * singleton. newGraphExpected decides whether a "CTLG" line is read as a header or as an edge,
 * current holds the open graph, and graphs collects the finished ones. A header opens a graph only
 * for a function with a symbol, and edges and nodes go only to an open graph. A "CTLGN" line or a
 * "<S>STFIL" line calls finishControlGraph, which notifies the listeners, keeps the graph and
 * unsets current.
 */
#include "anlsrslt/readers/ControlGraphRecord.h"

#include "anlsrslt/model/RecordTokens.h"
#include "anlsrslt/readers/DefineRecord.h"
#include "anlsrslt/readers/ListenerList.h"
#include "anlsrslt/readers/RecordFields.h"
#include "anlsrslt/readers/SourceFileReader.h"
#include "foundation/ScratchText.h"
#include "foundation/StringStore.h"

#include <cstdint>

namespace {

struct ControlGraphState {
  bool newGraphExpected = true;
  P_CountedPtr<P_ControlGraph> current;
  std::vector<P_CountedPtr<P_ControlGraph>> graphs;
};

ControlGraphState &state() { return U_singletonAfterInternPool<ControlGraphState>(); }

P_ListenerList<ControlGraphListener> &controlGraphListeners() {
  static P_ListenerList<ControlGraphListener> listeners;
  return listeners;
}

// Record numbers are signed; a node number keeps the bits of a negative one.
std::uint32_t nodeNumber(std::int32_t number) { return static_cast<std::uint32_t>(number); }

void readHeader(P_RecordFields &fields) {
  static P_NameToken name;
  std::int32_t number = 0;
  fields.name(name).number(number);
  // The name is interned and its scratch room released before the unfit check, so the static
  // token's room is given back even for a malformed header.
  const char *object = internString(name.str().c_str());
  U_releaseLongScratch(name.str());
  // A number past the signed 32-bit range makes the header malformed: it
  // opens no graph, as a function without a symbol does.
  if (fields.unfitNumber())
    return;
  if (P_Symbol *symbol = P_findRecordSymbol(object))
    state().current = P_makeCounted<P_ControlGraph>(object, nodeNumber(number), symbol);
}

void readEdge(P_RecordFields &fields, P_ControlGraph &graph) {
  std::int32_t from = 0;
  std::int32_t to = 0;
  if (fields.number(from).number(to))
    graph.addEdge(nodeNumber(from), nodeNumber(to));
}

} // namespace

void registerControlGraphHandlers(ControlGraphListener listener) {
  registerRecordHandler("CTLG", handleControlGraphRecord);
  registerRecordHandler("CTLGN", handleControlGraphNodes);
  registerRecordHandler("S", handleSourceStartForGraph);
  controlGraphListeners().addOnce(listener);
}

void handleControlGraphRecord(const std::string &line) {
  ControlGraphState &graphs = state();
  P_RecordFields fields(line);
  fields.word(); // the tag
  if (graphs.newGraphExpected) {
    // The flag is cleared before the header is read, so a header that opens no graph still turns
    // the following "CTLG" lines into edge lines.
    graphs.newGraphExpected = false;
    readHeader(fields);
  } else if (graphs.current.isSet()) {
    readEdge(fields, *graphs.current);
  }
}

void handleControlGraphNodes(const std::string &line) {
  if (P_ControlGraph *graph = state().current.pointer()) {
    P_RecordFields fields(line);
    fields.word(); // the tag
    // For example, "<CTLGN> 1 2 x 3" adds nodes 1 and 2 and stops at x.
    for (std::int32_t node = 0; fields.number(node);)
      graph->addNode(nodeNumber(node));
  }
  // Finishing runs even when no graph is open, so a "CTLGN" line after a header that opened
  // nothing still makes the next "CTLG" line a header.
  finishControlGraph();
}

void handleSourceStartForGraph(const std::string &line) {
  if (line.starts_with("<S>STFIL"))
    finishControlGraph();
}

void finishControlGraph() {
  ControlGraphState &graphs = state();
  graphs.newGraphExpected = true;
  if (!graphs.current.isSet())
    return;
  // The listeners run before the graph is appended and released: while they run,
  // currentControlGraph() still holds it and controlGraphs() does not yet.
  controlGraphListeners().notify(graphs.current.pointer());
  graphs.graphs.push_back(graphs.current);
  // Only current is unset here; the copy pushed into graphs keeps the graph alive.
  graphs.current.release();
}

bool &newGraphExpected() { return state().newGraphExpected; }

P_CountedPtr<P_ControlGraph> &currentControlGraph() { return state().current; }

std::vector<P_CountedPtr<P_ControlGraph>> &controlGraphs() { return state().graphs; }
