#pragma once
// Fixture of the folder-graph check.
