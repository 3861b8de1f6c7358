import { markReady } from "./shared/ready.js";
markReady("contextmenu-fx03");
