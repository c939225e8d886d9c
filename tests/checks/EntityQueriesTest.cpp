/*
 * Tests the query interface over record files. Lines fed through readRecordFile reach handlers or
 * listeners that were registered beforehand, and the results are read back through counts, metric
 * lookups and id-based walks (begin gives an id; at-end, current and next step it). Listener
 * output goes into the shared events vector, so each test that reads it clears it before
 * registering. Class-tag, function and last-entity notices come only from notifyRunEndListeners,
 * so those tests call it themselves. The death tests check the asserts on null records and on walk
 * ids that were never handed out.
 */
#include "anlsrslt/include/EntityQueries.h"

#include "anlsrslt/include/DefineQueries.h"
#include "anlsrslt/include/QueryInterface.h"
#include "anlsrslt/model/SymbolTable.h"
#include "anlsrslt/readers/SourceFileReader.h"

#include "RecordQueriesTest.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using test_support::QueryWalk;
using test_support::walkAll;

// Functions and variables of a.c; their names are first pooled here, in this
// order.
const std::vector<std::string> defines = {
    "<DEFINE> eq_f /q/a.c 1 N DF OF F X v -",         "<DEFINE> eq_g /q/a.c 2 N DF OF F X v -",
    "<DEFINE> eq_v /q/a.c 3 N DF OV F X ni -",        "<DEFINE> eq_w /q/a.c 4 N DF OV F X ni -",
    "<DEFINE> eq_S /q/a.c 5 N DF TG F N {s::eq_S} -",
};

// Puts the five defines ahead of the given lines, so eq_f, eq_g, eq_v, eq_w and eq_S have symbols;
// a name outside them, such as eq_unknown, has none.
std::vector<std::string> withDefines(const std::vector<std::string> &lines) {
  return test_support::linesThen(defines, lines);
}

// The display name of a symbol's representative define.
std::string nameOf(const P_Symbol *symbol) {
  // A record whose name has no define still prints, as "(null)", instead of passing null to
  // PI_symbolDefine.
  return symbol ? PI_displayName(PI_defineName(PI_symbolDefine(symbol))) : "(null)";
}

// What the listeners were told, in order.
std::vector<std::string> events;

using EntityQueriesTest = test_support::RecordQueriesTest;

// The three steps walkAll needs for extern-variable records: the end test, the current record and
// the step to the next one.
const QueryWalk<P_ExternVarRecord *> externVars = {PI_externVarsAtEnd, PI_currentExternVar, PI_nextExternVar};

// A record as "<first>(<its symbol>)><second>(<its symbol>)@<line>".
std::string describe(const P_ExternVarRecord *record) {
  // For example, "<EXTV> eq_f eq_v 12" prints as "eq_f(eq_f)>eq_v(eq_v)@12"; each name is followed
  // by the display name of the symbol it was resolved to.
  return std::string(PI_externVarFirstName(record)) + "(" + nameOf(PI_externVarFirstSymbol(record)) + ")>" +
         PI_externVarSecondName(record) + "(" + nameOf(PI_externVarSecondSymbol(record)) + ")@" +
         std::to_string(PI_externVarLine(record));
}

std::vector<std::string> describeExternVars() {
  std::vector<std::string> seen;
  // The walk's id comes from PI_beginExternVars, and walkAll steps it to the end.
  for (const P_ExternVarRecord *record : walkAll(PI_beginExternVars(), externVars))
    seen.push_back(describe(record));
  return seen;
}

// The expected list is grouped by second name, with eq_v before eq_w, and mixes records of a.c and
// b.c; it spans every record file read since registration.
TEST_F(EntityQueriesTest, ExternalVariablesOfEveryRecordFileBySecondName) {
  readRecordFile("a.c", withDefines({"<EXTV> eq_f eq_w 1"}));
  // The same record is read again below; it shows up only once there, because this first read
  // happened before PI_registerExternVarHandler.
  EXPECT_TRUE(describeExternVars().empty()) << "read only once registered";

  PI_registerExternVarHandler();
  readRecordFile("a.c", withDefines({"<EXTV> eq_f eq_w 1", "<EXTV> eq_f eq_v 12", "<EXTV> eq_g eq_v 30"}));
  // 2147483647, the largest 32-bit signed value, comes back unchanged as the line number.
  readRecordFile("b.c", withDefines({"<EXTV> eq_g eq_w 2147483647"}));
  EXPECT_EQ((std::vector<std::string>{"eq_f(eq_f)>eq_v(eq_v)@12", "eq_g(eq_g)>eq_v(eq_v)@30",
                                      "eq_f(eq_f)>eq_w(eq_w)@1", "eq_g(eq_g)>eq_w(eq_w)@2147483647"}),
            describeExternVars());

  const struct Case {
    std::string name;
    std::uint32_t count;
  } cases[] = {{"eq_v", 2}, {"eq_w", 2}, {"eq_f", 0}, {"eq_unknown", 0}, {"", 0}};
  for (const Case &c : cases) {
    // The name need not come from the pool.
    const std::string own = c.name;
    EXPECT_EQ(c.count, PI_countExternVars(own.c_str())) << c.name;
  }
  EXPECT_EQ(0u, PI_countExternVars(nullptr));
}

void onAlloc(P_AllocRecord *record) {
  // Each kind flag adds its word, so exactly one word is expected per record; "Array" with a
  // capital is not "array" and is reported as other.
  std::string kinds = std::string(PI_allocIsPlain(record) ? "plain" : "") +
                      (PI_allocIsArray(record) ? "array" : "") + (PI_allocIsOld(record) ? "old" : "") +
                      (PI_allocIsOtherKind(record) ? "other" : "");
  events.push_back(std::string(PI_allocName(record)) + "(" + nameOf(PI_allocSymbol(record)) + ") " + kinds +
                   " " + PI_allocFileName(record) + ":" + std::to_string(PI_allocLine(record)) + ":" +
                   std::to_string(PI_allocColumn(record)));
}

TEST_F(EntityQueriesTest, AllocationsReachTheListenerWithTheirKind) {
  events.clear();
  PI_registerAllocListener(onAlloc);
  // The eq_unknown record has no define, and the expected list shows it never reaches the
  // listener.
  readRecordFile("a.c", withDefines({"<ALLOC> eq_v plain /q/a.c 10 5", "<ALLOC> eq_v array /q/a.c 11 6",
                                     "<ALLOC> eq_w old /q/b.c 12 7", "<ALLOC> eq_w Array /q/a.c 13 8",
                                     "<ALLOC> eq_unknown plain /q/a.c 14 9"}));
  EXPECT_EQ((std::vector<std::string>{"eq_v(eq_v) plain /q/a.c:10:5", "eq_v(eq_v) array /q/a.c:11:6",
                                      "eq_w(eq_w) old /q/b.c:12:7", "eq_w(eq_w) other /q/a.c:13:8"}),
            events);
}

// A null entity is recorded as "(null)" so the vector never holds a null string.
void onEntity(const char *entity) { events.push_back(entity ? entity : "(null)"); }

TEST_F(EntityQueriesTest, MetricsByEntityAndName) {
  // STFIL names the file, STNAM starts an entity, and the metric lines after it belong to that
  // entity.
  readRecordFile("a.c", {"<S>STFIL /q/a.c", "<S>STNAM eq_f", "<S>A 3"});
  EXPECT_FALSE(PI_hasMetric("eq_f", "A")) << "read only once registered";

  PI_registerMetricRecordHandler();
  readRecordFile("a.c", {"<S>STFIL /q/a.c", "<S>STNAM /q/a.c", "<S>LINES 40", "<S>STNAM eq_f", "<S>A 3",
                         "<S>B 2.50", "<S>C x", "<S>D  7"});
  const struct Case {
    const char *entity;
    const char *metric;
    bool has;
    std::int32_t number;
    double floating;
    const char *text;
  } cases[] = {
      {"eq_f", "A", true, 3, 3.0, "3"},          {"eq_f", "B", true, 2, 2.5, "2.50"},
      {"eq_f", "C", true, 0, 0.0, "x"},          {"eq_f", "D", true, 7, 7.0, "7"},
      {"/q/a.c", "LINES", true, 40, 40.0, "40"}, {"eq_f", "LINES", false, 0, 0.0, nullptr},
      {"eq_g", "A", false, 0, 0.0, nullptr},
  };
  for (const Case &c : cases) {
    const std::string where = std::string(c.entity) + " " + c.metric;
    EXPECT_EQ(c.has, PI_hasMetric(c.entity, c.metric)) << where;
    EXPECT_EQ(c.number, PI_getMetric(c.entity, c.metric)) << where;
    EXPECT_EQ(c.floating, PI_getMetricDouble(c.entity, c.metric)) << where;
    if (c.text)
      EXPECT_STREQ(c.text, PI_getMetricString(c.entity, c.metric)) << where;
    else
      EXPECT_EQ(nullptr, PI_getMetricString(c.entity, c.metric)) << where;
  }
}

TEST_F(EntityQueriesTest, AMetricListenerIsToldOfEachEntityAndTheLastAtTheEnd) {
  events.clear();
  PI_registerMetricListener(onEntity);
  readRecordFile("a.c", {"<S>STFIL /q/a.c", "<S>STNAM eq_f", "<S>A 1", "<S>STNAM eq_g", "<S>A 2"});
  // eq_f is reported when the STNAM of eq_g starts the next entity; eq_g is still open, so it is
  // not reported yet.
  EXPECT_EQ((std::vector<std::string>{"eq_f"}), events);
  // The run end reports the entity still open, and its metrics can still be looked up afterwards.
  notifyRunEndListeners(SymbolTable::instance());
  EXPECT_EQ((std::vector<std::string>{"eq_f", "eq_g"}), events);
  EXPECT_EQ(2, PI_getMetric("eq_g", "A"));
}

const QueryWalk<std::uint32_t> graphNodes = {PI_graphNodesAtEnd, PI_currentGraphNode, PI_nextGraphNode};
const QueryWalk<P_ControlGraphEdge *> graphEdges = {PI_graphEdgesAtEnd, PI_currentGraphEdge,
                                                    PI_nextGraphEdge};

// A graph as "<object>(<its symbol>)#<number> n:<nodes> e:<from>><to>,...",
// read through the walks.
void onGraph(P_ControlGraph *graph) {
  // For eq_f this gives "eq_f(eq_f)#3 n:1,2,3, e:1>2,2>3,1>3,", and every node and edge is
  // followed by a comma.
  std::string text = std::string(PI_controlGraphObject(graph)) + "(" + nameOf(PI_controlGraphSymbol(graph)) +
                     ")#" + std::to_string(PI_controlGraphNumber(graph)) + " n:";
  for (std::uint32_t node : walkAll(PI_beginGraphNodes(graph), graphNodes))
    text += std::to_string(node) + ",";
  text += " e:";
  for (const P_ControlGraphEdge *edge : walkAll(PI_beginGraphEdges(graph), graphEdges))
    text += std::to_string(PI_controlGraphEdgeFrom(edge)) + ">" +
            std::to_string(PI_controlGraphEdgeTo(edge)) + ",";
  events.push_back(text);
}

P_ControlGraph *lastGraph = nullptr;
void keepGraph(P_ControlGraph *graph) { lastGraph = graph; }

TEST_F(EntityQueriesTest, ControlGraphsWithTheirNodesAndEdges) {
  events.clear();
  PI_registerControlGraphHandlers(onGraph);
  // A CTLG line with a name and a number opens a graph, CTLG lines with two numbers add edges, and
  // CTLGN lists the nodes and hands the graph to the handler; eq_g shows that an empty CTLGN gives
  // a graph with neither nodes nor edges.
  readRecordFile("a.c",
                 withDefines({"<CTLG> eq_f 3", "<CTLG> 1 2", "<CTLG> 2 3", "<CTLG> 1 3", "<CTLGN> 1 2 3",
                              "<CTLG> eq_g 4", "<CTLGN>", "<CTLG> eq_v 5", "<CTLG> 0 9", "<CTLGN> 0 9"}));
  EXPECT_EQ((std::vector<std::string>{"eq_f(eq_f)#3 n:1,2,3, e:1>2,2>3,1>3,",
                                      "eq_g(eq_g)#4 n: e:", "eq_v(eq_v)#5 n:0,9, e:0>9,"}),
            events);
}

TEST_F(EntityQueriesTest, NestedAndAbandonedWalksOfAGraph) {
  PI_registerControlGraphHandlers(keepGraph);
  readRecordFile("a.c", withDefines({"<CTLG> eq_f 1", "<CTLG> 1 2", "<CTLG> 2 1", "<CTLGN> 1 2"}));
  ASSERT_NE(nullptr, lastGraph);
  const P_ControlGraph *graph = lastGraph;

  // A node walk inside a node walk, and edge walks (a store of their own)
  // inside both.
  std::vector<std::string> seen;
  // The outer walk is stepped by hand, so its id stays taken until it reaches its end.
  const std::int32_t outer = PI_beginGraphNodes(graph);
  std::int32_t inner = -1;
  while (!PI_graphNodesAtEnd(outer)) {
    // A new inner walk starts on each outer step; it is walked to its end, which releases its id
    // for the next pass.
    inner = PI_beginGraphNodes(graph);
    // While the outer walk is still open, the inner one must get a different id.
    EXPECT_NE(outer, inner);
    for (std::uint32_t node : walkAll(inner, graphNodes))
      seen.push_back(std::to_string(PI_currentGraphNode(outer)) + "/" + std::to_string(node) + "/" +
                     std::to_string(walkAll(PI_beginGraphEdges(graph), graphEdges).size()));
    // Moving past the last node gives a nonzero result, which ends the loop here.
    if (PI_nextGraphNode(outer))
      break;
  }
  // There are 2 outer nodes times 2 inner nodes, so 4 entries, each showing 2 edges.
  EXPECT_EQ((std::vector<std::string>{"1/1/2", "1/2/2", "2/1/2", "2/2/2"}), seen);
  EXPECT_EQ(0u, PI_currentGraphNode(outer)) << "0 at the end";
  // The outer id was released after the last inner one, so it comes back first and the inner id
  // comes back next.
  EXPECT_EQ(outer, PI_beginGraphNodes(graph)) << "the id freed last comes first";
  EXPECT_EQ(inner, PI_beginGraphNodes(graph));

  // Both walks were left at their starts: their ids stay taken.
  const std::int32_t fresh = PI_beginGraphNodes(graph);
  EXPECT_NE(outer, fresh);
  EXPECT_NE(inner, fresh);
}

// Turns a small number into an opaque pointer, so each listener shows which registration's data it
// was called with.
void *value(std::uintptr_t number) { return reinterpret_cast<void *>(number); }
void onClassTag(P_Define *define, void *given) {
  events.push_back(std::string("class:") + PI_displayName(PI_defineName(define)) + ":" +
                   std::to_string(reinterpret_cast<std::uintptr_t>(given)));
}
void onFunction(P_Define *define, void *given) {
  events.push_back(std::string("function:") + PI_displayName(PI_defineName(define)) + ":" +
                   std::to_string(reinterpret_cast<std::uintptr_t>(given)));
}

// Names of this test only: a struct, a union, a function declared only, a
// variable.
TEST_F(EntityQueriesTest, ClassTagAndFunctionListenersAtTheEndOfTheRun) {
  events.clear();
  // The function listener is registered twice, with 3 and with 4, and it is expected to be called
  // once per registration, in that order.
  PI_registerFunctionListener(value(3), onFunction);
  PI_registerClassTagListener(value(7), onClassTag);
  PI_registerFunctionListener(value(4), onFunction);
  readRecordFile(
      "a.c", {"<DEFINE> eq_T /q/a.c 1 N DF TG F N {s::eq_T} -", "<DEFINE> eq_h(v) /q/a.c 2 N DC OF F X v -",
              "<DEFINE> eq_U /q/a.c 3 N DF TG F N {u::eq_U} -", "<DEFINE> eq_x /q/a.c 4 N DF OV F X ni -"});
  // Reading the defines calls nothing yet.
  EXPECT_TRUE(events.empty()) << "called at the end of the run only";
  notifyRunEndListeners(SymbolTable::instance());
  // Symbols of other tests are called too.
  std::vector<std::string> own;
  for (const std::string &event : events)
    if (event.find(":eq_T:") != std::string::npos || event.find(":eq_h(v):") != std::string::npos ||
        event.find(":eq_U:") != std::string::npos || event.find(":eq_x:") != std::string::npos)
      own.push_back(event);
  // Only the struct eq_T reaches the class-tag listener, not the union eq_U; the declared-only
  // eq_h reaches the function listener, while the variable eq_x reaches neither.
  EXPECT_EQ((std::vector<std::string>{"class:eq_T:7", "function:eq_h(v):3", "function:eq_h(v):4"}), own);
}

using EntityQueriesDeathTest = EntityQueriesTest;

TEST_F(EntityQueriesDeathTest, NullRecordsAndIdsNeverHandedOut) {
  // Each query accessor asserts on a null record, and each walk accessor asserts on an id outside
  // the ids handed out; 1 << 30 is far beyond any of them.
  EXPECT_DEATH(PI_externVarLine(nullptr), "Assertion '0 != han && \"Dont dereference 0.\"' failed");
  EXPECT_DEATH(PI_allocIsOld(nullptr), "Dont dereference 0.");
  EXPECT_DEATH(PI_controlGraphNumber(nullptr), "Dont dereference 0.");
  EXPECT_DEATH(PI_beginGraphEdges(nullptr), "Dont dereference 0.");
  EXPECT_DEATH(PI_externVarsAtEnd(1 << 30), "Iterator Id is out of range.");
  EXPECT_DEATH(PI_currentGraphEdge(1 << 30), "Iterator Id is out of range.");
}

} // namespace
