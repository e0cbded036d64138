// Opened with "?search=words", the page marks the sections that hold the
// words and scrolls to the first of them.
(function () {
  var words = new URLSearchParams(window.location.search).get("search");
  if (!words) return;
  var wanted = words.toLocaleLowerCase();
  var sections = document.querySelectorAll("main section");
  var first = null, count = 0;
  sections.forEach(function (section) {
    if (section.textContent.toLocaleLowerCase().indexOf(wanted) < 0) return;
    count++;
    if (!first) first = section;
    var walker = document.createTreeWalker(section, NodeFilter.SHOW_TEXT);
    var nodes = [];
    while (walker.nextNode()) nodes.push(walker.currentNode);
    nodes.forEach(function (node) {
      var at = node.nodeValue.toLocaleLowerCase().indexOf(wanted);
      if (at < 0) return;
      var match = node.splitText(at);
      match.splitText(wanted.length);
      var mark = document.createElement("mark");
      mark.textContent = match.nodeValue;
      match.parentNode.replaceChild(mark, match);
    });
  });
  var note = document.getElementById("found");
  if (note) note.textContent = note.getAttribute(count ? "data-some" : "data-none").replace("%d", count).replace("%@", words);
  if (first) first.scrollIntoView();
})();
