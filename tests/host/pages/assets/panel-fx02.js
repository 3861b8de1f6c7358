import { markReady } from "./shared/ready.js";
markReady("panel-fx02");
