#pragma once

// The loader's code for a failed flash engine session start (an EngineResult of 100 to 106).
int loaderResultForSessionStart(int engineCode);
